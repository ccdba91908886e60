// The accounting-to-workflow bridge on the demo database against the fake workflow service:
// start (integration off, sign-in and its failures, the cancellation bucket), the user table,
// the folder and file operations with their out messages, and Processo.
#include "PonteTeste.h"

#include "environment/modulodados/TDM.h"
#include "ponte/TFluxoLUMET.h"
#include "ponte/TGUIDUtils.h"
#include "ponte/TIntegraFluxo.h"
#include "workflow/WendraError.h"

#include <QFile>
#include <QRegularExpression>

using namespace vardel;
using namespace vardel::teste;

namespace
{

const QString kSenha = QString::fromLatin1(kSenhaFluxoDemo);
const QString kLogin = QString::fromLatin1(kLoginFluxoDemo);

// Runs f and hands back the message of the VardelError it throws. When nothing is thrown it
// returns a fixed text instead of an empty one, so a test that expects a failure cannot pass by
// matching an empty message. Exceptions of other types are not caught here and fail the test.
QString mensagemDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VardelError &e) {
        return e.message();
    }
    return QStringLiteral("<nenhuma exceção>");
}

} // namespace

TEST(GUIDUtils, CodigosHexadecimaisEmMaiusculas)
{
    const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    const QString a = TGUIDUtils::GetNewGUID();
    EXPECT_TRUE(hex32.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, TGUIDUtils::GetNewGUID());
    // The code is every second character of the 32-digit GUID, starting with the second. The input
    // repeats 0123456789ABCDEF, so positions 2, 4, 6 and so on give 13579BDF from each half, 16
    // digits in all.
    EXPECT_EQ(TGUIDUtils::GetAuthenticityCode(QStringLiteral("0123456789ABCDEF0123456789ABCDEF")),
        QStringLiteral("13579BDF13579BDF"));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$"))
                        .match(TGUIDUtils::GetAuthenticityCode(TGUIDUtils::GetNewGUID()))
                        .hasMatch());
}

// ---------------------------------------------------------------- the user table

TEST_F(TestePonte, IdentificaOUsuarioPorLoginCpfOuEmail)
{
    // The second argument is the entity number, and -1 means none is given. That is accepted while
    // the database holds a single entity.
    TIntegraFluxo integra(base, -1);
    EXPECT_FALSE(integra.integraFluxo());
    // One method takes all these forms and must reach the same row: the login in either case, the
    // tax number with its punctuation or with underscores in its place, and the e-mail in either
    // case.
    for (const QString &login : { kLogin, QStringLiteral("contador"), QStringLiteral("529.982.247-25"),
             QStringLiteral("529_982_247_25"), QString::fromLatin1(kEmailFluxoDemo),
             QStringLiteral("ROBERTO.NOGUEIRA@EXEMPLO.COM.BR") }) {
        EXPECT_EQ(integra.identificaCPF(login), kCpfDemo) << login.toStdString();
        EXPECT_EQ(integra.vStatusUsuario, "ATIVO");
    }
    // MARIA keeps her tax number in SENHA itself; ESTAGIO is blocked and has none.
    EXPECT_EQ(integra.identificaCPF("maria"), "11144477735");
    EXPECT_EQ(integra.identificaCPF("ESTAGIO"), "");
    EXPECT_EQ(integra.vStatusUsuario, "BLOQUEADO");
    EXPECT_EQ(integra.identificaCPF("ninguem@lugar.nenhum"), "");
    // After a login nobody has, the status still reads BLOQUEADO, the value it had after ESTAGIO.
    // The empty tax number is the result to test; the status alone does not tell an unknown user
    // from a blocked one.
    EXPECT_EQ(integra.vStatusUsuario, "BLOQUEADO");
    // A text that tries to break out of the statement is just a login nobody has.
    EXPECT_EQ(integra.identificaCPF("x' OR '1'='1"), "");
}

TEST_F(TestePonte, SenhaCifradaValidaEAtualiza)
{
    // The demo stores the binary form under the installation's key, byte for byte.
    const QByteArray gravada
        = TEvCriptografa(QString::fromLatin1(kChaveCifraDemo)).TextToCriptoBin(kSenha).toLatin1();
    {
        // The row is read through a connection of its own, outside the bridge, so the comparison
        // is with the stored bytes and not with anything the bridge has decoded. The inner block
        // closes the connection before the bridge object is created.
        ConnectionParams p;
        p.database = base;
        Connection c(p);
        Query q(c, "select SENHA from SENHA where LOGIN = 'CONTADOR'");
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(0).toBytes(), gravada);
    }
    TIntegraFluxo integra(base, -1);
    EXPECT_TRUE(integra.ValidaUsuarioLUMET("contador", kSenha));
    EXPECT_FALSE(integra.ValidaUsuarioLUMET("contador", "outra"));
    EXPECT_FALSE(integra.ValidaUsuarioLUMET("MARIA", kSenha));

    // The login is given in mixed case and the new password has accented letters, so both the
    // search for the row and the encryption of non-ASCII text are exercised. The old password must
    // stop working at once.
    integra.atualizaSenha("Contador", QString::fromUtf8("nova-Senha-ção"));
    EXPECT_TRUE(integra.ValidaUsuarioLUMET("CONTADOR", QString::fromUtf8("nova-Senha-ção")));
    EXPECT_FALSE(integra.ValidaUsuarioLUMET("CONTADOR", kSenha));
    // Puts the demo password back and proves it works, so the row ends with the password it began
    // with.
    integra.atualizaSenha("CONTADOR", kSenha);
    EXPECT_TRUE(integra.ValidaUsuarioLUMET("CONTADOR", kSenha));
}

TEST_F(TestePonte, CpfExistenteEFiltroDaEntidade)
{
    TIntegraFluxo todas(base, -1);
    // The out message starts with an old text to show that each call sets it: the found user's
    // text on true, and an empty text on false, never what the previous call left.
    QString msg = "velha";
    EXPECT_TRUE(todas.CPFExiste("11144477735", msg));
    EXPECT_EQ(msg, QString::fromUtf8("CPF 11144477735 já existe para o usuário Maria Aparecida Gonçalves"));
    EXPECT_FALSE(todas.CPFExiste("00000000000", msg));
    EXPECT_EQ(msg, "");
    EXPECT_EQ(todas.FiltroDB(), "");

    // With an entity number, the users of other entities are not seen (the demo's have none).
    TIntegraFluxo entidade(base, 7);
    // The filter is a piece of SQL to append to a WHERE clause, with a blank at each end and the
    // number left as the parameter :DB. The optional argument is a table alias, so "S" turns DB
    // into S.DB. Without an entity number the piece is empty and no parameter is expected.
    EXPECT_EQ(entidade.FiltroDB(), " AND DB = :DB ");
    EXPECT_EQ(entidade.FiltroDB("S"), " AND S.DB = :DB ");
    EXPECT_FALSE(entidade.CPFExiste("11144477735", msg));
    EXPECT_EQ(entidade.identificaCPF("MARIA"), "");
    // The row is given entity 7 and the same object finds it on the next call, so the user table
    // is read again each time. Afterwards the column goes back to null, as the demo has it.
    executa("update SENHA set DB = 7 where LOGIN = 'MARIA'");
    EXPECT_TRUE(entidade.CPFExiste("11144477735", msg));
    executa("update SENHA set DB = null where LOGIN = 'MARIA'");
}

TEST_F(TestePonte, VariasEntidadesSemNumeroRecusam)
{
    // A second row in CADCLI, with EMPRESA 2, makes the database hold more than one entity. From
    // then on -1 is ambiguous and the constructor of TIntegraFluxo refuses it by throwing.
    executa("insert into CADCLI (CLNT1, CGC, MEXER, EST, EMPRESA) values ('CAMARA', '11.111.111/0001-11', "
            "'2025', 'SP', 2)");
    EXPECT_EQ(mensagemDe([&] { TIntegraFluxo i(base, -1); }),
        QString::fromUtf8("Necessário informar o DB no construtor da classe “TIntegraFluxo” do Projeto!"));

    // The bridge's sign-in goes through it: the message is the sign-in's.
    ligaIntegracao();
    TFluxoLUMET fluxoLumet(base, kLogin, kSenha);
    // The row can go before the checks because the sign-in ran inside the constructor and its
    // message is kept. The exception was turned into that message: Integrado stays true, only
    // LoginEfetuado is false, and no request was sent.
    executa("delete from CADCLI where EMPRESA = 2");
    EXPECT_TRUE(fluxoLumet.Integrado());
    EXPECT_FALSE(fluxoLumet.LoginEfetuado());
    EXPECT_EQ(fluxoLumet.MsgErroLogin(),
        QString::fromUtf8("Necessário informar o DB no construtor da classe “TIntegraFluxo” do Projeto!"));
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(TestePonte, PingDoServidorComUmaBarra)
{
    TIntegraFluxo integra(base, -1);
    // The configured address ends in "/", and the path is compared in its raw form, so joining the
    // two must not produce "//api/auth/ping". The ping also goes out without an Authorization
    // header, since it has to work before any sign-in.
    TWendraConfig::GetInstance().setWendraApiUrl(servico.url()); // kept with its trailing "/"
    EXPECT_TRUE(integra.conexaoServidor());
    EXPECT_EQ(servico.ultima().caminhoBruto, "/api/auth/ping");
    EXPECT_FALSE(servico.ultima().temCabecalho("Authorization"));
    // With "nada" added to the address the ping lands on a path the fake service does not serve,
    // and the answer is false, not an exception.
    TWendraConfig::GetInstance().setWendraApiUrl(servico.url() + "nada");
    EXPECT_FALSE(integra.conexaoServidor());
}

// ---------------------------------------------------------------- start

TEST_F(TestePonte, IntegracaoDesligadaNaoVaiAoServico)
{
    TFluxoLUMET f(base, kLogin, kSenha);
    EXPECT_FALSE(f.Integrado());
    EXPECT_FALSE(f.LoginEfetuado());
    EXPECT_FALSE(f.IntegradoAPIArquivos());
    EXPECT_FALSE(f.AssinarDocumentos());
    EXPECT_FALSE(f.PermiteProcesso());
    // The year and the state come from the accounting database, so they are filled in even when
    // the integration is off. With it off, both error messages stay empty: this is a normal state,
    // not a failure.
    EXPECT_EQ(f.Ano(), "2025");
    EXPECT_EQ(f.Estado(), "SP");
    EXPECT_EQ(f.MsgErroLogin(), "");
    EXPECT_EQ(f.MsgErroInicio(), "");
    EXPECT_TRUE(servico.requisicoes().isEmpty());
    EXPECT_EQ(consulta("select count(*) from INTEGRACAO where CAMPO starting with 'CANCEL'"), "0");
}

TEST_F(TestePonte, LoginEfetuadoCriaOBucketUmaVezEReutiliza)
{
    ligaIntegracao();
    defineIntegracao("FLUXO", "URLCALLBACK", "https://lumet.exemplo/retorno");
    // Declared outside the block because the ids found by the first bridge are compared with those
    // of a second one after the first has been destroyed.
    RecordCadPasta primeiro;
    {
        TFluxoLUMET f(base, kLogin, kSenha);
        ASSERT_TRUE(f.LoginEfetuado()) << f.MsgErroLogin().toStdString() << f.MsgErroInicio().toStdString();
        EXPECT_TRUE(f.Integrado());
        EXPECT_TRUE(f.HabilitaServidorArquivos());
        EXPECT_FALSE(f.IntegradoAPIArquivos()); // the workflow integration is on
        EXPECT_EQ(f.LoginFluxo(), kLoginWendra);
        EXPECT_EQ(f.TokenAcessoUsuario(), "Bearer " + QString::fromLatin1(kTokenAcesso));
        EXPECT_EQ(
            TWendraConfig::GetInstance().RefreshToken(), "Bearer " + QString::fromLatin1(kTokenRenovacao));
        EXPECT_EQ(TWendraConfig::GetInstance().WendraUrl(), "https://web.exemplo/");
        EXPECT_EQ(TWendraConfig::GetInstance().CallbackUrl(), "https://lumet.exemplo/retorno");
        // A successful sign-in does not grant this permission. It starts false and changes only
        // when the caller sets it.
        EXPECT_FALSE(f.PermiteProcesso());
        f.setPermiteProcesso(true);
        EXPECT_TRUE(f.PermiteProcesso());
        primeiro = f.GetConfBucketCancelamento();
    }
    EXPECT_EQ(fluxo.cadastrosCriados(), 1);
    ASSERT_GT(primeiro.IdCad, 0);
    // The bucket is a pair: a register in the files service and that register's root folder. Both
    // ids are written to INTEGRACAO, as two rows, which is what later starts rely on.
    EXPECT_EQ(primeiro.IdPasta, fluxo.pastaRaiz(primeiro.IdCad));
    EXPECT_EQ(consulta("select VALOR from INTEGRACAO where SISTEMA = 'FLUXO' and CAMPO = 'CANCEL_ID_ANEXOS'"),
        QString::number(primeiro.IdCad));
    EXPECT_EQ(
        consulta("select VALOR from INTEGRACAO where SISTEMA = 'FLUXO' and CAMPO = 'CANCEL_ID_FX_PASTA'"),
        QString::number(primeiro.IdPasta));
    // The person was asked for by the tax number of the linked staff row.
    bool perguntouCpf = false;
    // The order of the sign-in's requests is not fixed here; it is enough that one of them asked
    // for the person by this tax number.
    for (const RequisicaoGravada &r : servico.requisicoes())
        perguntouCpf
            |= r.caminho == "/api/fluxo/pessoas" && r.consulta == "fields=documento_pes,eq," + kCpfDemo;
    EXPECT_TRUE(perguntouCpf);

    // Empties the request log and puts the shared configuration back to its defaults, tokens
    // included, because TWendraConfig is a single instance that outlives the bridges. The second
    // start must then find the bucket through INTEGRACAO alone, with neither a search for the
    // register nor a creation.
    servico.limparRequisicoes();
    TWendraConfig::GetInstance().restaurarPadroes();
    TFluxoLUMET outro(base, kLogin, kSenha);
    ASSERT_TRUE(outro.LoginEfetuado());
    EXPECT_EQ(fluxo.cadastrosCriados(), 1);
    EXPECT_FALSE(pedidos().contains("POST /api/files/cadastros"));
    EXPECT_FALSE(pedidos().contains("GET /api/files/cadastros"));
    EXPECT_EQ(outro.GetConfBucketCancelamento().IdCad, primeiro.IdCad);
    EXPECT_EQ(consulta("select count(*) from INTEGRACAO where CAMPO starting with 'CANCEL'"), "2");
    interfaceSemSegredos();
}

TEST_F(TestePonte, BucketExistenteNoServicoEReaproveitado)
{
    ligaIntegracao();
    // The register is placed in the fake service directly, which its count of created registers
    // leaves out. INTEGRACAO has no ids yet, so the start has to find the register by these
    // values, take its id and root folder, and create nothing.
    const qint64 cad = fluxo.criarCadastro("LOG_CANCEL_ARQ_ASSINADOS", "DG_DOCASSINADO_CANCEL", "LUMET");
    TFluxoLUMET f(base, kLogin, kSenha);
    ASSERT_TRUE(f.LoginEfetuado());
    EXPECT_EQ(fluxo.cadastrosCriados(), 0);
    EXPECT_EQ(f.GetConfBucketCancelamento().IdCad, cad);
    EXPECT_EQ(f.GetConfBucketCancelamento().IdPasta, fluxo.pastaRaiz(cad));
}

TEST_F(TestePonte, IdsDescartadosDoBucketSaoRecriados)
{
    ligaIntegracao();
    // These two ids are treated as discarded: each reads as 0, and the next sign-in creates a new
    // bucket. The blanks around 48598 show that the text is trimmed before it is compared.
    defineIntegracao("FLUXO", "CANCEL_ID_ANEXOS", "21958");
    defineIntegracao("FLUXO", "CANCEL_ID_FX_PASTA", " 48598 ");
    {
        // A login that begins with "@" does not sign in, so this bridge creates no bucket and
        // shows what the stored ids read as before anything replaces them.
        TFluxoLUMET f(base, "@sistema", kSenha); // reads only
        const RecordCadPasta lido = f.GetConfBucketCancelamento();
        EXPECT_EQ(lido.IdCad, 0);
        EXPECT_EQ(lido.IdPasta, 0);
    }
    TFluxoLUMET f(base, kLogin, kSenha);
    ASSERT_TRUE(f.LoginEfetuado()) << f.MsgErroInicio().toStdString();
    EXPECT_EQ(fluxo.cadastrosCriados(), 1);
    const RecordCadPasta novo = f.GetConfBucketCancelamento();
    EXPECT_GT(novo.IdCad, 0);
    EXPECT_NE(novo.IdCad, 21958);
    // The discarded id is replaced in its own row; a second row with the same CAMPO would leave it
    // open which id is read.
    EXPECT_EQ(consulta("select count(*) from INTEGRACAO where CAMPO = 'CANCEL_ID_ANEXOS'"), "1");

    // Other values are kept; a text that is not a number reads 0, a missing row -1.
    defineIntegracao("FLUXO", "CANCEL_ID_ANEXOS", "21959");
    defineIntegracao("FLUXO", "CANCEL_ID_FX_PASTA", "abc");
    // The match is exact, since 21959, one above the discarded id, is returned as it stands. The
    // same bridge sees each edit of INTEGRACAO, so the ids are read from the table on each call
    // and not kept from the start.
    EXPECT_EQ(f.GetConfBucketCancelamento().IdCad, 21959);
    EXPECT_EQ(f.GetConfBucketCancelamento().IdPasta, 0);
    executa("delete from INTEGRACAO where CAMPO starting with 'CANCEL'");
    EXPECT_EQ(f.GetConfBucketCancelamento().IdCad, -1);
    EXPECT_EQ(f.GetConfBucketCancelamento().IdPasta, -1);
}

TEST_F(TestePonte, BucketQueNaoVemFalhaOInicio)
{
    ligaIntegracao();
    // The service answers the creation of the register without an id. This fails the whole start:
    // unlike a refused sign-in, it turns Integrado off too and puts its text in MsgErroInicio, and
    // no id is stored.
    fluxo.cadastroSemId(true);
    TFluxoLUMET f(base, kLogin, kSenha);
    EXPECT_FALSE(f.Integrado());
    EXPECT_FALSE(f.LoginEfetuado());
    EXPECT_EQ(f.MsgErroInicio(),
        QString::fromUtf8("Falha na integração com Wendra: cadastro log de cancelamento não foi criado"));
    EXPECT_EQ(consulta("select count(*) from INTEGRACAO where CAMPO starting with 'CANCEL'"), "0");
}

TEST_F(TestePonte, FalhasDoLoginNaoEntram)
{
    struct Caso {
        const char *nome;
        QString login, senha;
        std::function<void()> prepara;
        QString mensagem; // contained in MsgErroLogin
        // False for the cases that must be refused before any request is made. Those are checked
        // against an empty request log.
        bool vaiAoServico;
    } casos[] = {
        { "senha errada", kLogin, "errada", [] {}, QString::fromUtf8("Usuário ou senha inválidos"), true },
        { "CPF que o serviço não conhece", "MARIA", kSenha, [] {},
            QString::fromUtf8("Nenhuma pessoa localizada com o documento informado"), true },
        { "usuário sem CPF", "ADMIN", kSenha, [] {}, QString::fromUtf8("sem CPF no LUMET"), false },
        { "usuário desconhecido", "NINGUEM", kSenha, [] {}, QString::fromUtf8("sem CPF no LUMET"), false },
        { "senha em branco", kLogin, "  ", [] {}, QString::fromUtf8("Senha não informada"), false },
        { "sem URL API", kLogin, kSenha, [this] { executa("delete from INTEGRACAO where CAMPO = 'URLAPI'"); },
            QString::fromUtf8("Falha na integração Wendra: configuração \"URL API\" não encontrada!"),
            false },
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The integration is switched on first so that prepara can then take a setting away, as
        // the last case does with URLAPI. Log and configuration are cleared after that, so the
        // empty token and the requests seen belong to this case only.
        ligaIntegracao();
        c.prepara();
        servico.limparRequisicoes();
        TWendraConfig::GetInstance().restaurarPadroes();
        TFluxoLUMET f(base, c.login, c.senha);
        // A failed sign-in leaves Integrado true: the integration is still configured, only this
        // user is not in. Callers need LoginEfetuado to know whether the service can be used.
        EXPECT_TRUE(f.Integrado());
        EXPECT_FALSE(f.LoginEfetuado());
        EXPECT_TRUE(f.MsgErroLogin().contains(c.mensagem)) << f.MsgErroLogin().toStdString();
        EXPECT_EQ(TWendraConfig::GetInstance().AccessToken(), "");
        if (!c.vaiAoServico) {
            EXPECT_TRUE(servico.requisicoes().isEmpty()) << pedidos().join(", ").toStdString();
        }
        semSegredos(f.MsgErroLogin());
    }
    EXPECT_EQ(consulta("select count(*) from INTEGRACAO where CAMPO starting with 'CANCEL'"), "0");
    EXPECT_TRUE(ui.messages.isEmpty()); // the sign-in's markup text is never shown
    interfaceSemSegredos();
}

TEST_F(TestePonte, LoginComArrobaNuncaEntra)
{
    ligaIntegracao();
    // The blanks before "@" are there on purpose: the login has to be trimmed before its first
    // character is looked at. Integrado is false although the integration is switched on, and
    // nothing is sent.
    TFluxoLUMET f(base, "  @CONTADOR", kSenha);
    EXPECT_FALSE(f.Integrado());
    EXPECT_FALSE(f.LoginEfetuado());
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(TestePonte, ApiDeArquivosSemOFluxo)
{
    // Only the DB_ANEXOS settings are filled in; the workflow integration stays off. The files API
    // counts as integrated only with both addresses, so URL_API without URL_BASE is not enough.
    defineIntegracao("DB_ANEXOS", "INTEGRADO", "S");
    defineIntegracao("DB_ANEXOS", "URL_API", servico.url());
    {
        TFluxoLUMET semBase(base, kLogin, kSenha);
        EXPECT_FALSE(semBase.IntegradoAPIArquivos()); // no web URL
    }
    defineIntegracao("DB_ANEXOS", "URL_BASE", " https://anexos.exemplo ");
    // The service account has to be in the configuration before the bridge is created, because the
    // bucket is looked for and created inside the constructor.
    TWendraConfig::GetInstance().setFilesServiceUser("servico");
    TWendraConfig::GetInstance().setFilesServicePassword("senha-do-servico");
    TFluxoLUMET f(base, kLogin, kSenha);
    EXPECT_TRUE(f.IntegradoAPIArquivos());
    EXPECT_FALSE(f.Integrado());
    EXPECT_EQ(f.ConfUrlAPI(), servico.url());
    EXPECT_EQ(f.ConfUrlFluxo(), "https://anexos.exemplo");
    // The files area is reached with the service account: the bucket is there.
    EXPECT_EQ(fluxo.cadastrosCriados(), 1)
        << f.MsgErroInicio().toStdString() << pedidos().join(", ").toStdString();
    EXPECT_GT(f.GetConfBucketCancelamento().IdPasta, 0);
}

TEST_F(TestePonte, BaseInexistenteNaoLevantaNaCriacao)
{
    // The constructor does not throw when the database cannot be opened. The bridge exists but is
    // switched off, and the reason is in MsgErroInicio, so its creator has to look there.
    TFluxoLUMET f(demoPonte().dir.filePath("nada.fdb"), kLogin, kSenha);
    EXPECT_FALSE(f.Integrado());
    EXPECT_FALSE(f.LoginEfetuado());
    EXPECT_FALSE(f.MsgErroInicio().isEmpty());
}

// ---------------------------------------------------------------- operations

class OperacoesPonte : public TestePonte
{
protected:
    // Held by pointer because the bridge signs in while it is constructed, which must wait until
    // SetUp has switched the integration on.
    std::unique_ptr<TFluxoLUMET> f;
    QTemporaryDir pasta;

    // Each test starts with a signed-in bridge, an existing bucket and an empty request log. The
    // bucket already counts as one created register, so counts in the tests start from 1. If the
    // assertion fails, the test body is skipped.
    void SetUp() override
    {
        TestePonte::SetUp();
        ligaIntegracao();
        f = std::make_unique<TFluxoLUMET>(base, kLogin, kSenha);
        ASSERT_TRUE(f->LoginEfetuado())
            << f->MsgErroLogin().toStdString() << f->MsgErroInicio().toStdString();
        servico.limparRequisicoes();
    }
    void TearDown() override
    {
        // The bridge goes first, while the database and the fake service of the base fixture are
        // still there.
        f.reset();
        TestePonte::TearDown();
    }
    // Writes a small file in the temporary folder and returns its path. The QFile is closed when
    // the function returns, so the content is on disk before the caller sends it.
    QString arquivoLocal(const QString &nome)
    {
        const QString caminho = pasta.filePath(nome);
        QFile a(caminho);
        a.open(QIODevice::WriteOnly);
        a.write("%PDF-1.4 conteudo");
        return caminho;
    }
};

TEST_F(OperacoesPonte, OperacoesComMensagemDeSaida)
{
    QString msg = "velha";
    EXPECT_FALSE(f->RemoverArquivo(msg, 0));
    EXPECT_EQ(msg, QString::fromUtf8("Id do arquivo inválido (0)!"));
    EXPECT_FALSE(f->RemoverArquivo(msg, -4));
    EXPECT_EQ(msg, QString::fromUtf8("Id do arquivo inválido (-4)!"));
    EXPECT_FALSE(f->RemoverArquivo(msg, 987654));
    EXPECT_EQ(msg, QString::fromUtf8("Arquivo não encontrado"));
    const qint64 pasta1 = f->GetConfBucketCancelamento().IdPasta;
    const qint64 arq = fluxo.criarArquivo(pasta1);
    EXPECT_TRUE(f->RemoverArquivo(msg, arq));
    EXPECT_EQ(msg, "");
    EXPECT_FALSE(fluxo.pastasDosArquivos().contains(arq));

    // Two failure values: -1 when there is no file object at all, 0 when the sending fails, with
    // the reason in the message. Only a value above 0 is a file id.
    EXPECT_EQ(f->UploadArquivo(msg, nullptr), -1);
    TWendraFilesArquivo a;
    a.Arquivo = arquivoLocal("nota.pdf");
    a.Pasta = pasta1;
    const qint64 enviado = f->UploadArquivo(msg, &a);
    EXPECT_GT(enviado, 0);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(fluxo.pastasDosArquivos().value(enviado), pasta1);
    fluxo.recusarEnvios(true);
    EXPECT_EQ(f->UploadArquivo(msg, &a), 0);
    EXPECT_EQ(msg, "Arquivo recusado pelo servidor");
    a.Arquivo = pasta.filePath("nao-existe.pdf");
    fluxo.recusarEnvios(false);
    EXPECT_EQ(f->UploadArquivo(msg, &a), 0);
    EXPECT_TRUE(msg.contains("nao-existe.pdf"));

    EXPECT_FALSE(f->AssinarArquivoUsuarioLogado(0, {}, {}, msg));
    // The certificate path names no file, and the call still returns true. The signature is a
    // PATCH request with assinar_arq in its body, which the next two lines check.
    EXPECT_TRUE(f->AssinarArquivoUsuarioLogado(enviado, pasta.filePath("sem-certificado.pfx"), "x", msg))
        << msg.toStdString();
    EXPECT_EQ(servico.ultima().metodo, "PATCH");
    EXPECT_TRUE(servico.ultima().corpo.contains("assinar_arq"));
    EXPECT_FALSE(f->AssinarArquivoUsuarioLogado(987654, {}, {}, msg));
    EXPECT_EQ(msg, QString::fromUtf8("Arquivo não encontrado"));

    // Moving into the cancellation bucket.
    EXPECT_TRUE(f->MoverArquivoLogCancelamento(msg, enviado)) << msg.toStdString();
    EXPECT_EQ(fluxo.pastasDosArquivos().value(enviado), f->GetConfBucketCancelamento().IdPasta);
    EXPECT_FALSE(f->MoverArquivoLogCancelamento(msg, 987654));
    EXPECT_EQ(msg, QString::fromUtf8("Arquivo não encontrado"));
    // The two rows are removed one after the other to tell the messages apart. With only the
    // folder id gone the message is about the folder; with both gone it is about the register, so
    // the register is checked first.
    executa("delete from INTEGRACAO where CAMPO = 'CANCEL_ID_FX_PASTA'");
    EXPECT_FALSE(f->MoverArquivoLogCancelamento(msg, enviado));
    EXPECT_EQ(msg,
        QString::fromUtf8(
            "Falha na integração com Wendra: pasta virtual log de cancelamento não foi criada"));
    executa("delete from INTEGRACAO where CAMPO = 'CANCEL_ID_ANEXOS'");
    EXPECT_FALSE(f->MoverArquivoLogCancelamento(msg, enviado));
    EXPECT_EQ(msg,
        QString::fromUtf8("Falha na integração com Wendra: cadastro log de cancelamento não foi criado"));

    EXPECT_EQ(f->DownloadArquivo(enviado), QByteArray("conteudo do arquivo"));
    // An unknown file gives no value, which the caller can tell from a file that exists and is
    // empty.
    EXPECT_EQ(f->DownloadArquivo(987654), std::nullopt);
    interfaceSemSegredos();
}

TEST_F(OperacoesPonte, PastasVirtuaisDosRegistros)
{
    TWendraFilesPasta p;
    p.Descricao = "Empenho 12";
    // No register yet: the register of the record, found or created, and its main folder.
    const RecordCadPasta r1 = f->CriarPastaVirtualAnexos(p, "EMP-12", "DESPES", false, {});
    EXPECT_GT(r1.IdCad, 0);
    EXPECT_EQ(r1.IdPasta, fluxo.pastaRaiz(r1.IdCad));
    // The same origin and table lead to the same register, so asking again does not create
    // another.
    const RecordCadPasta r2 = f->CriarPastaVirtualAnexos(p, "EMP-12", "DESPES", true, {});
    EXPECT_EQ(r2.IdCad, r1.IdCad);
    EXPECT_EQ(fluxo.cadastrosCriados(), 2); // the bucket's and this one

    // With the register: its root, or a new sub-folder under it or under the given folder.
    p.Cadastro = r1.IdCad;
    const RecordCadPasta raiz = f->CriarPastaVirtualAnexos(p, {}, {}, false, {});
    EXPECT_EQ(raiz.IdPasta, r1.IdPasta);
    EXPECT_EQ(raiz.IdCad, r1.IdCad);
    const RecordCadPasta sub = f->CriarPastaVirtualAnexos(p, {}, {}, true, {});
    EXPECT_EQ(fluxo.pastaPai(sub.IdPasta), r1.IdPasta);
    const RecordCadPasta neta = f->CriarPastaVirtualAnexos(p, {}, {}, true, QString::number(sub.IdPasta));
    EXPECT_EQ(fluxo.pastaPai(neta.IdPasta), sub.IdPasta);
    // With a folder given and no new one wanted, the text is trimmed and taken as the id: " 55 "
    // gives 55.
    EXPECT_EQ(f->CriarPastaVirtualAnexos(p, {}, {}, false, QStringLiteral(" 55 ")).IdPasta, 55);

    // A register without a root folder, or a folder the service did not create, is a failure.
    p.Cadastro = 999999;
    EXPECT_TRUE(mensagemDe([&] {
        f->CriarPastaVirtualAnexos(p, {}, {}, false, {});
    }).contains(QString::fromUtf8("pasta raiz do cadastro 999999 não encontrada")));
    EXPECT_TRUE(mensagemDe([&] {
        f->CriarPastaVirtualAnexos(p, {}, {}, true, "999998");
    }).contains(QString::fromUtf8("não foi criada")));

    // Relations and deletions: true on success, prefixed messages on failure.
    EXPECT_TRUE(f->RelacionarPasta(QString::number(r1.IdPasta), QString::number(sub.IdPasta)));
    EXPECT_TRUE(f->ExcluirRelacionamentoPasta(QString::number(r1.IdPasta), QString::number(sub.IdPasta)));
    EXPECT_EQ(pedidos().last(),
        QString("DELETE /api/files/relacionamentopastas/pastas/%1/%2").arg(r1.IdPasta).arg(sub.IdPasta));
    // The relation has a direction. The pair that was related is r1 then sub, so asking with the
    // two swapped finds nothing, and the service's text comes back as an exception behind the
    // bridge's prefix.
    EXPECT_EQ(mensagemDe([&] {
        f->ExcluirRelacionamentoPasta(QString::number(sub.IdPasta), QString::number(r1.IdPasta));
    }),
        QString::fromUtf8("Erro o Excluir o Relacionamento de Pastas: Relacionamento não encontrado"));
    EXPECT_TRUE(mensagemDe([&] {
        f->ExcluirRelacionamentoPasta("abc", "1");
    }).startsWith(QString::fromUtf8("Erro o Excluir o Relacionamento de Pastas: ")));

    // The letter says what the id stands for: "P" a folder, "C" a register. Any other letter must
    // return false, while an id the service does not have, as in the second deletion of the
    // register below, throws.
    EXPECT_FALSE(f->ExcluirPastaVirtualAnexos(neta.IdPasta, "X"));
    EXPECT_TRUE(f->ExcluirPastaVirtualAnexos(neta.IdPasta, "P"));
    EXPECT_EQ(fluxo.pastaPai(neta.IdPasta), -1);
    EXPECT_TRUE(f->ExcluirPastaVirtualAnexos(r1.IdCad, "C"));
    EXPECT_FALSE(fluxo.existeCadastro(r1.IdCad));
    EXPECT_THROW(f->ExcluirPastaVirtualAnexos(r1.IdCad, "C"), WendraError);

    // The file manager's window: without a window registered (no widgets here), a clear error.
    EXPECT_THROW(
        f->CarregarPastaVirtual(QString::number(r2.IdCad), QString::number(r2.IdPasta)), VardelError);
}

TEST_F(OperacoesPonte, ProcessoGuardaOArquivoQuandoOEnvioFalha)
{
    const QString local = arquivoLocal("oficio.pdf");
    fluxo.recusarEnvios(true);
    EXPECT_EQ(
        mensagemDe([&] { f->Processo(local, nullptr, true, {}, 0); }), "Arquivo recusado pelo servidor");
    // The local file is deleted only after the upload has succeeded. After a refusal it may be the
    // user's only copy, so it must still be there, and no page is opened.
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_TRUE(ui.openedUrls.isEmpty());

    // A register that does not exist gives no folder: nothing is sent, nothing opened.
    fluxo.recusarEnvios(false);
    // The refused attempt above is in the log too; without this the check for the upload request
    // would not speak of the next call alone.
    servico.limparRequisicoes();
    EXPECT_TRUE(mensagemDe([&] {
        f->Processo(local, nullptr, false, "15", 999999);
    }).contains(QString::fromUtf8("a pasta do processo não foi criada")));
    EXPECT_FALSE(pedidos().contains("POST /api/files/arquivos"));
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_TRUE(ui.openedUrls.isEmpty());

    // A blank name does nothing.
    servico.limparRequisicoes();
    f->Processo("  ", nullptr, true, {}, 0);
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(OperacoesPonte, ProcessoEnviaApagaEAbreOEndereco)
{
    const QString local = arquivoLocal("oficio.pdf");
    f->Processo(local, nullptr, true, {}, 0);
    EXPECT_FALSE(QFile::exists(local));
    ASSERT_EQ(ui.openedUrls.size(), 1);
    const QString url = ui.openedUrls.first();
    // Maps each file id to the id of its folder. It holds one entry here, so its first value is
    // the folder created for this process.
    QMap<qint64, qint64> arquivos = fluxo.pastasDosArquivos();
    ASSERT_EQ(arquivos.size(), 1);
    const qint64 pastaNova = arquivos.first();
    // The send page travels inside continueTo, so its own separators are percent-encoded and do
    // not end the outer parameter. For folder 12 the tail %2Fadmin%2Finbox%2Fsend%3FfolderId%3D12
    // decodes to /admin/inbox/send?folderId=12.
    EXPECT_EQ(url,
        "https://web.exemplo/credentials/login?sys=ZOV&key=" + QString::fromLatin1(kChaveLogin)
            + "&continueTo=%2Fadmin%2Finbox%2Fsend%3FfolderId%3D" + QString::number(pastaNova));
    // The new register: table "doc_fluxo", origin a 16-digit authenticity code.
    bool cadastro = false;
    for (const RequisicaoGravada &r : servico.requisicoes())
        if (r.metodo == "POST" && r.caminho == "/api/files/cadastros") {
            cadastro = true;
            EXPECT_TRUE(QRegularExpression(R"("origem_cad":"[0-9A-F]{16}")")
                            .match(QString::fromUtf8(r.corpo))
                            .hasMatch())
                << r.corpo.toStdString();
            EXPECT_TRUE(r.corpo.contains(R"("tabela_cad":"doc_fluxo")"));
        }
    EXPECT_TRUE(cadastro);

    // An existing process on a given register.
    const qint64 cad = fluxo.criarCadastro("X", "doc_fluxo", "ZOV");
    const QString outro = arquivoLocal("anexo.pdf");
    // The third argument is false for a process that already exists, followed by its number and
    // register. The file goes into a new folder under that register's root, and the address
    // carries the number 321 as well as the folder.
    f->Processo(outro, nullptr, false, "321", cad);
    EXPECT_FALSE(QFile::exists(outro));
    ASSERT_EQ(ui.openedUrls.size(), 2);
    // The map is sorted by file id, so last() is the file with the highest id, here the one just
    // uploaded.
    const qint64 pastaDoCadastro = fluxo.pastasDosArquivos().last();
    EXPECT_EQ(fluxo.pastaPai(pastaDoCadastro), fluxo.pastaRaiz(cad));
    EXPECT_EQ(ui.openedUrls.at(1),
        "https://web.exemplo/credentials/login?sys=ZOV&key=" + QString::fromLatin1(kChaveLogin)
            + "&continueTo=%2Fadmin%2Finbox%2Fsend/%2F321%3Fsys%3DZOV%26type%3D1%26folderId%3D"
            + QString::number(pastaDoCadastro));
    interfaceSemSegredos();
}

// No browser to open the send page: the user is told where the uploaded file is kept (the
// local file is gone by then), and the address, which signs in, is not in the message.
TEST_F(OperacoesPonte, ProcessoSemNavegadorDizOndeEstaOArquivo)
{
    const QString local = arquivoLocal("oficio.pdf");
    // The fake interface still records the address it was asked to open but reports that it did
    // not open. That is why one address and one message are both expected.
    ui.opens = false;
    f->Processo(local, nullptr, true, {}, 0);
    EXPECT_FALSE(QFile::exists(local));
    ASSERT_EQ(ui.openedUrls.size(), 1);
    const QMap<qint64, qint64> arquivos = fluxo.pastasDosArquivos();
    ASSERT_EQ(arquivos.size(), 1);
    ASSERT_EQ(ui.messages.size(), 1);
    const QString texto = ui.messages[0].text;
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Não foi possível abrir o navegador")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("\"oficio.pdf\""))) << texto.toStdString();
    // The blank after %1 keeps a folder number from matching the start of a longer one, such as 12
    // in 123.
    EXPECT_TRUE(texto.contains(QStringLiteral("na pasta %1 ").arg(arquivos.first()))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("código do arquivo %1").arg(arquivos.firstKey())))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(QString::fromLatin1(kChaveLogin)));
    EXPECT_FALSE(texto.contains(QStringLiteral("credentials")));
    interfaceSemSegredos();
}

TEST_F(TestePonte, ProcessoSemLoginDizPorque)
{
    TFluxoLUMET f(base, kLogin, kSenha); // integration off
    QTemporaryDir d;
    const QString local = d.filePath("a.pdf");
    QFile a(local);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("x");
    // Closed by hand because the QFile lives until the end of the test, and the content has to be
    // on disk before Processo is called.
    a.close();
    EXPECT_EQ(mensagemDe([&] { f.Processo(local, nullptr, true, {}, 0); }),
        QString::fromUtf8(
            "Não é possível enviar o arquivo ao Wendra: o login do usuário no Wendra não foi efetuado."));
    // The missing sign-in is reported by an exception before the file is touched or a request is
    // made, so the user can try again with the same file.
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_TRUE(servico.requisicoes().isEmpty());
}

TEST_F(TestePonte, ModuloDeDadosGuardaAPonteComOLiberadorDela)
{
    // The data module's field holds the bridge with the deleter of the bridge's library.
    decltype(TDM::FluxoLUMET) dono { nullptr, nullptr };
    // The assignment moves both the pointer and its deleter into the field's type, which starts
    // with both null. The reset below then destroys the bridge through the deleter that Novo
    // supplied; a null pointer at the start means the null deleter is not called.
    dono = TFluxoLUMET::Novo(base, kLogin, kSenha);
    ASSERT_NE(dono, nullptr);
    EXPECT_FALSE(dono->Integrado());
    dono.reset();
    EXPECT_EQ(dono, nullptr);
}
