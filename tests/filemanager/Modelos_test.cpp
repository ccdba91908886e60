// The settings' token rule, the records' JSON and name rule, file sizes and the result collector.
#include "ArquivosTeste.h"

#include "filemanager/TFileManagerRequest.h"
#include "filemanager/TFunctions.h"
#include "filemanager/TGrArquivo.h"
#include "filemanager/TGrCadastro.h"

#include <QJsonArray>
#include <QLocale>

namespace vardel::teste
{
namespace
{

// A token without a scheme gets "bearer " in front; one that already has it, in whatever case, is
// kept as typed. Blank and empty values are ignored and the previous token stays, so `Reset` is
// the way to clear it. The settings are one object for the whole process, hence a Reset at both
// ends of the test.
TEST(ConfigArquivos, TokensSeguemARegraDoBearer)
{
    auto &c = TFileManagerConfig::instance();
    c.Reset();
    c.SetAccessToken(QStringLiteral("abc"));
    EXPECT_EQ(c.AccessToken(), QStringLiteral("bearer abc"));
    c.SetAccessToken(QStringLiteral("BeArEr xyz"));
    EXPECT_EQ(c.AccessToken(), QStringLiteral("BeArEr xyz"));
    c.SetAccessToken(QStringLiteral("   "));
    EXPECT_EQ(c.AccessToken(), QStringLiteral("BeArEr xyz"));
    c.SetAccessToken(QString());
    EXPECT_EQ(c.AccessToken(), QStringLiteral("BeArEr xyz"));
    c.SetRefreshToken(QStringLiteral("r1"));
    EXPECT_EQ(c.RefreshToken(), QStringLiteral("bearer r1"));
    // Nothing has set these two since `Reset`, so the checks pin their default value.
    EXPECT_TRUE(c.ShowNovaPasta());
    EXPECT_TRUE(c.ShowSubPastas());
    c.Reset();
    EXPECT_TRUE(c.AccessToken().isEmpty());
}

// Base and resource are joined with exactly one slash, whichever side brings it, and an empty
// resource adds none. Spaces in the path become `%20`.
TEST(ConfigArquivos, EnderecoJuntaBaseERecursoComUmaBarra)
{
    auto &c = TFileManagerConfig::instance();
    struct Caso {
        const char *base, *recurso, *esperado;
    } casos[] = {
        { "https://api.exemplo/api/files", "arquivos/5", "https://api.exemplo/api/files/arquivos/5" },
        { "https://api.exemplo/api/files/", "arquivos/5", "https://api.exemplo/api/files/arquivos/5" },
        { "https://api.exemplo/api/files", "/arquivos/5", "https://api.exemplo/api/files/arquivos/5" },
        { "https://api.exemplo/api/files", "", "https://api.exemplo/api/files" },
        { "https://api.exemplo/api/files", "pastas/Notas Fiscais",
            "https://api.exemplo/api/files/pastas/Notas%20Fiscais" },
    };
    for (const Caso &caso : casos) {
        c.SetFileServerURL(QString::fromUtf8(caso.base));
        // A new request is made after each change of the base address, so the case does not depend
        // on when a request reads the settings.
        auto req = TFileManagerRequest::New();
        req->Resource(QString::fromUtf8(caso.recurso));
        EXPECT_EQ(req->Endereco(), QString::fromUtf8(caso.esperado)) << caso.base << " + " << caso.recurso;
    }
    c.SetFileServerURL(QStringLiteral("https://api.exemplo/api/files"));
    auto req = TFileManagerRequest::New();
    // Parameters keep the order in which they were added, and an `&` inside a value is encoded as
    // `%26` so it cannot start another parameter.
    req->Resource(QStringLiteral("cadastros/1/pastas"))
        .AddQueryParam(QStringLiteral("raiz"), QStringLiteral("S"))
        .AddQueryParam(QStringLiteral("b"), QStringLiteral("x&y"));
    EXPECT_EQ(
        req->Endereco(), QStringLiteral("https://api.exemplo/api/files/cadastros/1/pastas?raiz=S&b=x%26y"));
    // Clearing removes the query and keeps the resource, so the same request can be given new
    // parameters.
    req->ClearParams();
    EXPECT_EQ(req->Endereco(), QStringLiteral("https://api.exemplo/api/files/cadastros/1/pastas"));
    c.Reset();
}

// `SetNome` lowers the case, drops accents and turns spaces and characters such as `,` `:` `/` `\`
// into one underscore each, so "Ação, Março" gives "acao__marco". `Extension` takes the name's own
// extension with its original case, or keeps its old value if the name has none. It is appended,
// unaltered, when the cleaned name does not already end with it: "relatorio" with ".PDF" gives
// "relatorio.PDF".
TEST(ModeloArquivo, RegraDoNome)
{
    struct Caso {
        const char *nome, *extensaoAntes, *nomeEsperado, *extensaoEsperada;
    } casos[] = {
        // a name that already ends with its extension, in any case, is not extended again
        { "Relatório Final.PDF", "", "relatorio_final.pdf", ".PDF" },
        { "relatorio_final.pdf.PDF", "", "relatorio_final.pdf.pdf", ".PDF" },
        { "relatorio_final.pdf.pdf", ".PDF", "relatorio_final.pdf.pdf", ".pdf" },
        { "relatorio", ".PDF", "relatorio.PDF", ".PDF" },
        { "nota.pdf", "", "nota.pdf", ".pdf" },
        { "Ação, Março:2025.xlsx", "", "acao__marco_2025.xlsx", ".xlsx" },
        { "pasta\\sub/arq.txt", "", "pasta_sub_arq.txt", ".txt" },
        { "sem extensao", ".pdf", "sem_extensao.pdf", ".pdf" }, // the extension kept is appended
        { "foto.JPG", ".jpg", "foto.jpg", ".JPG" },
        { "日本.txt", "", "??.txt", ".txt" },
    };
    for (const Caso &c : casos) {
        TGrArquivo a;
        // Set before `SetNome`, which falls back on it when the new name has no extension.
        a.Extension = QString::fromUtf8(c.extensaoAntes);
        a.SetNome(QString::fromUtf8(c.nome));
        EXPECT_EQ(a.Nome(), QString::fromUtf8(c.nomeEsperado)) << c.nome;
        EXPECT_EQ(a.Extension, QString::fromUtf8(c.extensaoEsperada)) << c.nome;
    }
    // applied again and again (every rename of a row), the name does not grow
    TGrArquivo repetido;
    repetido.SetNome(QStringLiteral("Relatório Final.PDF"));
    for (int i = 0; i < 3; ++i)
        repetido.SetNome(repetido.Nome());
    EXPECT_EQ(repetido.Nome(), QStringLiteral("relatorio_final.pdf"));

    // This constructor stores the name raw: no cleaning, and `Extension` stays empty.
    TGrArquivo bruto(7, QStringLiteral("Como Veio.PDF"));
    EXPECT_EQ(bruto.Id, 7);
    EXPECT_EQ(bruto.Nome(), QStringLiteral("Como Veio.PDF"));
    EXPECT_TRUE(bruto.Extension.isEmpty());
}

// The text form writes its members in a fixed order, which a `QJsonObject` would not keep since it
// sorts its keys. Dates go out in UTC with milliseconds, a missing date as null, and the size as a
// whole number without an exponent.
TEST(ModeloArquivo, JsonNaOrdemDoServicoETamanhoDe64Bits)
{
    TGrArquivo a;
    a.Id = 5;
    a.IdPasta = 9;
    a.SetNome(QStringLiteral("nota.pdf"));
    a.Tamanho = 5'000'000'000LL; // above 2 GiB
    a.DataInclusao = QDateTime(QDate(2025, 3, 7), QTime(10, 20, 30), Qt::UTC);
    a.Path = QStringLiteral("/tmp/nao-vai.pdf");
    const QByteArray t = a.ToJsonTexto();
    EXPECT_TRUE(t.startsWith(
        R"({"cod_arq":5,"cod_pas_arq":9,"content_type_arq":"","nome_arq":"nota.pdf","descricao_arq":"",)"
        R"("tamanho_arq":5000000000,"download_arq":"S","alterar_arq":"S","excluir_arq":"S",)"
        R"("dta_inc_arq":"2025-03-07T10:20:30.000Z","status_arq":0,"ocerizar_arq":"N",)"
        R"("ocerizado_arq":"N","assinar_arq":"N","validar_duplicado_arq":true,"oculto_arq":"N",)"
        R"("cod_prc_arq":0,"ordem_arq":0,"temporario_arq":"","data_expiracao_arq":null,)"
        R"("extension":".pdf","assinar_vertical_arq":"S","eh_pades_arq":"N"})"))
        << t.toStdString();
    EXPECT_FALSE(t.contains("nao-vai")); // the local path is never sent

    // The round trip goes through the object form. The 64-bit size survives it, and the null
    // expiry date comes back as an invalid `QDateTime`.
    const TGrArquivo b = TGrArquivo::FromJson(a.ToJson());
    EXPECT_EQ(b.Tamanho, 5'000'000'000LL);
    EXPECT_EQ(b.Nome(), QStringLiteral("nota.pdf"));
    EXPECT_EQ(b.DataInclusao, a.DataInclusao);
    EXPECT_FALSE(b.DataExpiracao.isValid());
    EXPECT_EQ(b.Extension, QStringLiteral(".pdf"));

    // a name from the service is kept as it came (the rule applies only to SetNome)
    const TGrArquivo c
        = TGrArquivo::FromJson(QJsonObject { { QStringLiteral("nome_arq"), QStringLiteral("../X Y.PDF") },
            { QStringLiteral("dta_inc_arq"), QStringLiteral("2025-03-07T10:20:30-03:00") } });
    EXPECT_EQ(c.Nome(), QStringLiteral("../X Y.PDF"));
    // The offset is applied when reading: 10:20:30 at -03:00 is 13:20:30 UTC.
    EXPECT_EQ(c.DataInclusao, QDateTime(QDate(2025, 3, 7), QTime(13, 20, 30), Qt::UTC));
}

// A change to a listed file writes only the members asked for, in the service's order.
TEST(ModeloArquivo, JsonSoDosMembrosPedidos)
{
    TGrArquivo a;
    a.Id = 5;
    // Set raw on purpose: `SetNome` would turn the final ".PDF" into ".pdf", and the test needs
    // the name to be sent exactly as the service had it.
    a.SetNomeBruto(QStringLiteral("relatorio_final.pdf.PDF"));
    a.Descricao = QStringLiteral("Relatório");
    EXPECT_EQ(a.ToJsonTexto(
                  { QStringLiteral("descricao_arq"), QStringLiteral("cod_arq"), QStringLiteral("nome_arq") }),
        QByteArray(R"({"cod_arq":5,"nome_arq":"relatorio_final.pdf.PDF","descricao_arq":"Relatório"})"));
    // An empty list asks for no members and gives an empty object; it does not mean all of them.
    EXPECT_EQ(a.ToJsonTexto(QStringList {}), QByteArray("{}"));
}

// The record's own folder description and the main folder's are separate fields, so both are
// filled in and both appear in the text. The codes of the parent records are written as strings,
// in the order added.
TEST(ModeloCadastro, JsonComPastaPrincipalEPais)
{
    TGrCadastro c;
    c.Tabela = QStringLiteral("EMPENHO");
    c.Sistema = QStringLiteral("LUMET");
    c.Origem = QStringLiteral("123");
    c.DescricaoPasta = QStringLiteral("Arquivos");
    c.MainFolder.Descricao = QStringLiteral("Arquivos");
    // The one permission moved away from its default, so the "N" in `criar_pas` and after the
    // round trip can come from nowhere else.
    c.MainFolder.Criar = QStringLiteral("N");
    c.AddFatherId(QStringLiteral("10")).AddFatherId(QStringLiteral("11"));
    EXPECT_EQ(c.ToJsonTexto(),
        QByteArray(
            R"({"cod_cad":0,"tabela_cad":"EMPENHO","sistema_cad":"LUMET","origem_cad":"123","descr_pas":"Arquivos",)"
            R"("mainFolder":{"cod_pas":0,"descr_pas":"Arquivos","cod_cad_pas":0,"raiz_pas":"N","alterar_pas":"S",)"
            R"("excluir_pas":"S","abrir_pas":"S","criar_pas":"N","upload_pas":"S","file_size_pas":0,)"
            R"("dta_inc_pas":null,"oculto_pas":"N"},"fatherRegisters":["10","11"]})"));
    const TGrCadastro d = TGrCadastro::FromJson(c.ToJson());
    EXPECT_EQ(d.FatherRegisters, (QStringList { QStringLiteral("10"), QStringLiteral("11") }));
    EXPECT_EQ(d.MainFolder.Criar, QStringLiteral("N"));
    EXPECT_EQ(d.Origem, QStringLiteral("123"));
}

TEST(Permissoes, ConjuntosEFlags)
{
    TFolderPermissions p { TFolderPermission::OPEN, TFolderPermission::UPLOAD };
    EXPECT_TRUE(p.contains(TFolderPermission::OPEN));
    EXPECT_FALSE(p.contains(TFolderPermission::CREATE));
    // The service expects permissions as "S" or "N", and this turns membership in the set into
    // that flag.
    EXPECT_EQ(PermissionFlag(p, TFolderPermission::UPLOAD), QStringLiteral("S"));
    EXPECT_EQ(PermissionFlag(p, TFolderPermission::DELETE), QStringLiteral("N"));
    const TFolderPermissions todas = AllFolderPermissions();
    // Checked one by one, so a permission left out of the full set is caught by name and not just
    // by a count.
    for (auto m : { TFolderPermission::UPDATE, TFolderPermission::DELETE, TFolderPermission::CREATE,
             TFolderPermission::OPEN, TFolderPermission::UPLOAD })
        EXPECT_TRUE(todas.contains(m));
    const TFilePermissions arquivos = AllFilePermissions();
    EXPECT_TRUE(arquivos.contains(TFilePermission::DOWNLOAD));
    p.clear();
    EXPECT_TRUE(p.isEmpty());
}

TEST(Funcoes, FormatFileSize)
{
    // The decimal comma depends on the default locale, which is shared by the whole process; it is
    // put back to the system's at the end so that later tests do not inherit it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The unit changes when the value goes above 1024, not when it reaches it: 1024 is still "1024
    // Bytes", while 1025 / 1024 = 1.001 is shown as "1 KB". At most two decimals are kept and
    // trailing zeros dropped, so 5,000,000,000 / 1024³ = 4.657 becomes "4,66 GB".
    struct Caso {
        qint64 tamanho;
        const char *texto;
    } casos[] = {
        { 0, "0 Bytes" },
        { 1023, "1023 Bytes" },
        { 1024, "1024 Bytes" },
        { 1025, "1 KB" },
        { 1536, "1,5 KB" },
        { 1048576, "1024 KB" },
        { 1048577, "1 MB" },
        { 1572864, "1,5 MB" },
        { 5 * 1048576 + 104858, "5,1 MB" },
        { 3LL * 1024 * 1024 * 1024, "3 GB" }, // beyond 32 bits
        { 5'000'000'000LL, "4,66 GB" },
        { 1024LL * 1024 * 1024 * 1024 * 1024 + 1, "1 PB" },
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TFunctions::FormatFileSize(c.tamanho), QString::fromUtf8(c.texto)) << c.tamanho;
    EXPECT_EQ(TFunctions::GetFileMIMEType(QStringLiteral("a.pdf")), QStringLiteral("application/pdf"));
    EXPECT_TRUE(TFunctions::GetTempDirectory().endsWith(QLatin1Char('/')));
    QLocale::setDefault(QLocale::system());
}

// The type follows the latest call and not the most severe one: a warning after two errors leaves
// Warning. Messages pile up in order, joined by CR LF, while the control and the field to focus
// keep the first value given, so "edC" does not displace "edA".
TEST(Resposta, AcumulaMensagensEFocoUmaVez)
{
    IResponse r = TResponse::New();
    EXPECT_TRUE(r->Sucesso());
    EXPECT_EQ(r->Tipo(), TResponseType::Success);
    EXPECT_TRUE(r->MostrarMensagemSucesso());
    r->AdicionarInfo(QStringLiteral("informação"), QStringLiteral("edA"));
    EXPECT_EQ(r->Tipo(), TResponseType::Info);
    r->AdicionarErroCampo(QStringLiteral("campo vazio"), QStringLiteral("NOME"));
    r->AdicionarErro(QStringLiteral("   "), QStringLiteral("edB")); // blank: type changes, nothing recorded
    r->AdicionarAviso(QStringLiteral("aviso"), QStringLiteral("edC"));
    EXPECT_EQ(r->Tipo(), TResponseType::Warning);
    EXPECT_FALSE(r->Sucesso());
    EXPECT_EQ(r->Mensagem(), QStringLiteral("informação\r\ncampo vazio\r\naviso"));
    EXPECT_EQ(r->Controle(), QStringLiteral("edA"));
    EXPECT_EQ(r->Campo(), QStringLiteral("NOME"));

    // None of these four conditions is met, so the collector stays a success. Zero counts as not
    // assigned and a string of spaces as empty.
    IResponse c = TResponse::New();
    c->AdicionarErroSe(false, QStringLiteral("a"))
        .AdicionarErroSeNao(true, QStringLiteral("b"))
        .AdicionarErroSeAtribuido(0, QStringLiteral("c"))
        .AdicionarErroSeNaoVazio(QStringLiteral("  "), QStringLiteral("d"));
    EXPECT_TRUE(c->Sucesso());
    // The same kinds of value given to the opposite checks now both fail, and the chain goes on
    // after the first error, so both messages are collected.
    c->AdicionarErroSeNaoAtribuido(0, QStringLiteral("e"))
        .AdicionarErroSeVazio(QStringLiteral(" "), QStringLiteral("f"));
    EXPECT_EQ(c->Tipo(), TResponseType::Error);
    EXPECT_EQ(c->Mensagem(), QStringLiteral("e\r\nf"));
}

} // namespace
} // namespace vardel::teste
