#pragma once
// The entity the hits report the city and state of.

#include <QString>
#include <optional>

namespace vardel
{

struct EntidadeGA {
    QString cidade;
    QString estado;
    // From the data module's entity record; nothing when there is no data module or record,
    // or the record cannot be read.
    static std::optional<EntidadeGA> doModuloDados();
};

} // namespace vardel
