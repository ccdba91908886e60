#pragma once
// A court import file: text lines in Windows-1252 ended by CR LF. The lines go to a file
// beside the target and replace it only when commit() succeeds, so the court never
// receives half a file and an earlier complete file survives a failed run. A failure names
// the file and the system's reason in Portuguese ("Não há espaço livre no disco",
// "Sistema de arquivos somente para leitura", "Permissão negada").
//
//     ArquivoTribunal arq(caminho);   // throws VardelError when the file cannot be created
//                                      (also for a path that is not of this machine, see
//                                      caminhoDestaMaquina)
//     arq.escreveLinha(cabecalho);
//     arq.commit();                    // throws VardelError; without it nothing is replaced

#include "environment/base/Errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vardel
{

// The built-in output files, as the suite writes them on Windows.
inline constexpr const char *kArquivoSisocpWindows = "c:\\Arquivos de programas\\SisOcp\\Imp_LUMET.txt";
inline constexpr const char *kArquivoSisadiWindows = "C:\\Arquivos de programas\\SisAdi\\SisAdi_LUMET.txt";
// The built-in output files of this machine: the ones above on Windows; elsewhere the same
// names under the user's documents folder ("<documents>/SisOcp/Imp_LUMET.txt",
// "<documents>/SisAdi/SisAdi_LUMET.txt"). A path saved in "Param.ini" wins over them.
QString arquivoSisocpPadrao();
QString arquivoSisadiPadrao();

class ArquivoTribunal
{
public:
    explicit ArquivoTribunal(const QString &caminho);
    ~ArquivoTribunal(); // without commit(): the partial file is discarded
    ArquivoTribunal(const ArquivoTribunal &) = delete;
    ArquivoTribunal &operator=(const ArquivoTribunal &) = delete;

    // One line: the text in Windows-1252 (a character it lacks becomes "?") and CR LF.
    void escreveLinha(const QString &linha);
    // One line already in Windows-1252 and ended by CR LF, written as it is.
    void escreveLinhaPronta(QByteArrayView linha);
    // Puts the complete file in place of the old one.
    void commit();
    // Discards what was written (the old file stays).
    void descarta();

    const QString &caminho() const { return m_caminho; }
    int linhas() const { return m_linhas; }

private:
    void escreve(QByteArrayView bytes);
    // Writes out what the buffer holds.
    void esvazia();
    // Discards the partial file and raises "Não foi possível <acao> o arquivo ...: <reason>".
    [[noreturn]] void falha(const QString &acao, int erro);
    QString m_caminho;
    QByteArray m_destino; // the file replaced, as the system names it (a link's target)
    QByteArray m_temporario; // the file written, beside it
    int m_descritor = -1;
    QByteArray m_buffer;
    int m_linhas = 0;
};

} // namespace vardel
