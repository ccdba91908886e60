#pragma once
// The Firebird client library, loaded at run time from the name the installation file gives.

#include "environment/base/Errors.h"

#include <QString>

namespace vardel
{

// The Firebird client library could not be loaded (missing file, wrong architecture, no
// entry point). library() is the name that was asked for.
class ClientLibraryError : public VardelError
{
public:
    ClientLibraryError(const QString &message, const QString &library)
        : VardelError(message)
        , m_library(library)
    {
    }
    const QString &library() const { return m_library; }

private:
    QString m_library;
};

// The suite's fixed database user.
inline constexpr const char *kUsuarioBaseDados = "DOAOYGXHP4";

// The client library to load for the installation file's "DLL" value: a Windows name
// (ending in ".dll", any case) or an empty value stands for the platform's client library
// ("libfbclient.so.2"); anything else is loaded as given (a path or a soname).
QString bibliotecaCliente(const QString &valorDll);

// Loads (once per name, kept for the whole run) the client library. Throws
// ClientLibraryError when it cannot be loaded or lacks fb_get_master_interface.
void carregaBibliotecaCliente(const QString &valorDll);

} // namespace vardel
