#pragma once
// The lock file that LibreOffice writes beside a workbook it opens (".~lock.NAME#": one
// line "name,user,computer,date,profile URL;") and removes when it closes it. An office
// that crashed leaves it behind, and every later open of the workbook then fails. Before
// a workbook is opened its lock is read: a lock of an office of this computer that no
// longer runs is removed; a lock of a live office (or one that cannot be checked: another
// computer, another user's process) stops the run with a message naming who holds it.
//
//     const TravaPlanilha trava = TravaPlanilha::de(caminho);
//     if (trava.estado() == TravaPlanilha::Estado::Abandonada)
//         trava.remove();

#include <QString>

namespace vardel
{

class TravaPlanilha
{
public:
    enum class Estado {
        Livre, // no lock file
        Abandonada, // left by an office of this computer that no longer runs
        EmUso, // held by a live office, or not known to be free
    };

    // The lock of the workbook at the path (its lock file need not exist).
    static TravaPlanilha de(const QString &planilha);
    // The path of the workbook's lock file.
    static QString arquivoDe(const QString &planilha);

    bool existe() const { return m_existe; }
    const QString &arquivo() const { return m_arquivo; }
    // The lock's fields as the office wrote them.
    const QString &nome() const { return m_nome; } // the office user's name (often empty)
    const QString &usuario() const { return m_usuario; } // the system user
    const QString &computador() const { return m_computador; }
    const QString &desde() const { return m_desde; } // "18.12.2026 10:13"
    const QString &perfil() const { return m_perfil; } // the office's profile, a file URL

    // Looks at the processes of this computer: a live office whose profile is the lock's.
    // processo (when given) receives its id, or 0.
    Estado estado(qint64 *processo = nullptr) const;
    // Who holds the workbook, for the user: "LibreOffice de root no computador vm, desde
    // 18.12.2026 10:13" (with the office user's name and the process when known).
    QString descricao(qint64 processo = 0) const;
    // Removes the lock file; false when it could not be removed.
    bool remove() const;

    // The profile folder (a local path, cleaned) that a live office process runs on, as its
    // command line or its environment give it, or its user's default profile; empty when
    // that cannot be read (another user's process).
    static QString perfilDoProcesso(qint64 processo);
    // The same folder from a profile URL.
    static QString pastaDoPerfil(const QString &url);

private:
    QString m_arquivo;
    bool m_existe = false;
    QString m_nome, m_usuario, m_computador, m_desde, m_perfil;
};

} // namespace vardel
