#pragma once
// The runtime folder Qt asks for (XDG_RUNTIME_DIR). Sessions without one (root, cron, CI,
// "su") would make Qt warn on standard error at start-up; both programs call this before
// their application object exists.

#include <QString>

namespace vardel
{

// When XDG_RUNTIME_DIR is not set: creates (or reuses) base + "/vardel-runtime-<uid>", mode
// 0700, and sets the variable to it, but only when that path is a folder of this user (not a
// link, nor another user's folder). Returns the folder set, or an empty text when the
// variable was already set or no safe folder could be had (Qt then falls back as usual).
QString preparaPastaExecucao(const QString &base = QStringLiteral("/tmp"));

} // namespace vardel
