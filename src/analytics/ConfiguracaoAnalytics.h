#pragma once
// The analytics settings: section [analytics] of Lumet.ini (an environment variable, when set,
// wins over the file):
//   "id_propriedade"   VARDEL_GA_ID_PROPRIEDADE  measurement id ("G-" and ten letters or digits)
//   "endereco_coleta"  VARDEL_GA_ENDERECO        base address of the collection host
//                                                (default https://www.google-analytics.com)
//   "autoridade"       VARDEL_GA_AUTORIDADE      host name of the "authority" header
//                                                (default: the base address's host)
// Besides these the client keeps "cidade", "estado", "pais" and "first_open" there
// (RegistroInstalacaoGA).

#include "analytics/EntidadeGA.h"

#include <QString>
#include <optional>

namespace vardel
{

struct ConfiguracaoAnalytics {
    QString idPropriedade;
    QString enderecoBase;
    QString autoridade;

    // From the installation file's [analytics] section and the environment.
    static ConfiguracaoAnalytics ler();
};

// What the client keeps about the installation in the same section.
struct RegistroInstalacaoGA {
    QString cidade;
    QString estado;
    QString pais;
    bool firstOpen = true;

    // Reads the items, writing those missing: "cidade" and "estado" from the entity (without
    // one they are only read), "pais" as "Brasil", and "first_open=N" on the first run (which
    // reads as first). An item that cannot be read or written stays empty; an installation
    // file that cannot be opened leaves every item empty.
    static RegistroInstalacaoGA lerGravando(const std::optional<EntidadeGA> &entidade);
};

} // namespace vardel
