#pragma once
// Names of the cases of a parameterised suite, for INSTANTIATE_TEST_SUITE_P: readable, the
// same from run to run, and made only of what GoogleTest and ctest accept (letters, digits,
// "_"). Without a name generator a case is named after its position, and ctest after the
// bytes of its value, which change from run to run.
//
//   INSTANTIATE_TEST_SUITE_P(Casos, Filtro, ::testing::Values(...),
//       [](const ::testing::TestParamInfo<CasoFiltro> &i) { return teste::nomeDoCaso(i.index,
//       i.param.filtro); });
//   // "0_CATEC_3", "1_catec_3_3", ...

#include <QString>
#include <string>
#include <string_view>

namespace vardel::teste
{

// The text as a name: letters without accents and digits; every run of anything else becomes
// one "_", none at the ends; "vazio" when nothing is left.
inline std::string identificador(std::string_view texto)
{
    const QString decomposto
        = QString::fromUtf8(texto.data(), qsizetype(texto.size())).normalized(QString::NormalizationForm_KD);
    std::string nome;
    for (const QChar c : decomposto) {
        if (c.isMark())
            continue; // the accent of a decomposed letter
        if (c.unicode() < 128 && c.isLetterOrNumber())
            nome += char(c.unicode());
        else if (!nome.empty() && nome.back() != '_')
            nome += '_';
    }
    while (!nome.empty() && nome.back() == '_')
        nome.pop_back();
    return nome.empty() ? std::string("vazio") : nome;
}

// "<position>_<text as a name>": unique within the instantiation even when two texts give the
// same name.
inline std::string nomeDoCaso(size_t posicao, std::string_view texto)
{
    return std::to_string(posicao) + '_' + identificador(texto);
}

} // namespace vardel::teste
