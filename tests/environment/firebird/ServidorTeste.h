#pragma once
// The loopback Firebird server of the tests: VARDEL_FB_SERVIDOR (e.g. "localhost/3051") names it
// and VARDEL_SENHA_BD holds the suite user's password (scripts/test.sh sets both). A test
// that needs it is skipped when it is not configured, or fails when
// VARDEL_FB_SERVIDOR_OBRIGATORIO is 1.

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

inline QString servidorDeTeste()
{
    return qEnvironmentVariable("VARDEL_FB_SERVIDOR");
}

#define REQUER_SERVIDOR()                                                                                    \
    do {                                                                                                     \
        if (servidorDeTeste().isEmpty()) {                                                                   \
            if (qEnvironmentVariable("VARDEL_FB_SERVIDOR_OBRIGATORIO") == QLatin1String("1"))                \
                FAIL() << "VARDEL_FB_SERVIDOR is not set";                                                   \
            GTEST_SKIP() << "no Firebird server (VARDEL_FB_SERVIDOR)";                                       \
        }                                                                                                    \
    } while (0)
