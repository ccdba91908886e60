/* Yearly accounting database of the LUMET suite ("LUMET" + year + ".FDB"), as far as
   this module reads and writes it: the entity register, the expenditure side
   (allocations, commitments, sub-commitments, liquidations, invoices, payments),
   suppliers, resource codes, advances, the suite's settings tables, the SIOPS tables,
   the users table, and the routines and triggers the exports rely on.

   The database is created with DEFAULT CHARACTER SET WIN1252, SQL dialect 3; every
   VARCHAR below is WIN1252 unless it says otherwise. Amounts are NUMERIC(15,2);
   payment dates and the accounts-rendering date are TIMESTAMP (a payment may carry
   its time of day), the other dates DATE.

   Runs with isql-fb (after a CREATE DATABASE or CONNECT) and through vardel::Esquema,
   which commits after every statement. */

SET SQL DIALECT 3;

/* ---------------------------------------------------------------- entity register */

CREATE TABLE VERSAO (
    NROSCRIPT   INTEGER NOT NULL,
    VERSAO      VARCHAR(20),
    DATA        TIMESTAMP
);

/* Entities kept in this database (one row for a single-entity structure). */
CREATE TABLE TABEMPRESA (
    EMPRESA      INTEGER NOT NULL,
    NOME         VARCHAR(80) NOT NULL,
    TRAVA        DATE,
    TRAVADIARIO  DATE,
    TIPO         INTEGER,
    INCORPORADO  VARCHAR(1),
    GERA_AUDESP  VARCHAR(1),
    CODAUDESP    VARCHAR(10),
    CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

/* The entity row. DB is the entity number of multi-entity structures (VERSAO.NROSCRIPT
   15344 or more); single-entity databases leave it null. */
CREATE TABLE CADCLI (
    CLNT1             VARCHAR(80),
    CGC               VARCHAR(18),
    MEXER             VARCHAR(4),
    EST               VARCHAR(2),
    CID               VARCHAR(30),
    ENDERE            VARCHAR(80),
    BAIRRO            VARCHAR(40),
    CEP               VARCHAR(9),
    FONE              VARCHAR(20),
    EMAIL             VARCHAR(100),
    PREN              VARCHAR(60),
    PRE               VARCHAR(60),
    CONN              VARCHAR(60),
    CON               VARCHAR(60),
    TESN              VARCHAR(60),
    TES               VARCHAR(60),
    EMPRESA           INTEGER,
    SEMXML            VARCHAR(1),
    CARREGA_XML       VARCHAR(1),
    CONTROLE_RESERVA  VARCHAR(1),
    PCASP             VARCHAR(1),
    ORDCRE            VARCHAR(1),
    CICLO_PPA         INTEGER,
    CIDADE_IBGE       VARCHAR(7),
    TRAVA             DATE,
    TRAVADIARIO       DATE,
    ORCAMENTO         VARCHAR(20),
    LOGO              BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    DB                INTEGER
);

/* Budget laws (PPA, LDO, LOA). */
CREATE TABLE AUTORCAM (
    PK_AUTORCAM  INTEGER NOT NULL,
    LEI          VARCHAR(20),
    TIPOLEI      VARCHAR(3),
    DATALEI      DATE,
    EMENTA       VARCHAR(200),
    DB           INTEGER,
    CONSTRAINT PK_AUTORCAM PRIMARY KEY (PK_AUTORCAM)
);

/* The suite's parameters, by module and parameter name. */
CREATE TABLE CONFIG_LUMET (
    MODULO          VARCHAR(15) NOT NULL,
    PARAMETRO       VARCHAR(15) NOT NULL,
    DESCRICAO       VARCHAR(100),
    VALOR           VARCHAR(255),
    TIPO            VARCHAR(50),
    VALORESVALIDOS  VARCHAR(100),
    DETALHAMENTO    BLOB SUB_TYPE 1 SEGMENT SIZE 80,
    DB              INTEGER
);

/* Files kept inside the database, keyed by the upper-cased file name. */
CREATE TABLE XMLFORFILES (
    NOMEARQUIVO  VARCHAR(100) NOT NULL,
    ARQUIVO      BLOB SUB_TYPE 0 SEGMENT SIZE 4096,
    CONSTRAINT PK_XMLFORFILES PRIMARY KEY (NOMEARQUIVO)
);

/* Integration settings (workflow service, attachments service). */
CREATE TABLE INTEGRACAO (
    SISTEMA  VARCHAR(20) NOT NULL,
    CAMPO    VARCHAR(30) NOT NULL,
    VALOR    VARCHAR(500),
    DB       INTEGER
);

/* Users of the accounting system. SENHA holds the binary form of the string cipher,
   byte for byte (any of the 256 byte values), hence OCTETS. */
CREATE TABLE SENHA (
    LOGIN       VARCHAR(30) NOT NULL,
    SENHA       VARCHAR(60) CHARACTER SET OCTETS,
    CPF         VARCHAR(20),
    NOME        VARCHAR(80),
    BLOQUEADO   VARCHAR(1) DEFAULT 'F',
    FK_DESFOR   INTEGER,
    CODIF       INTEGER,
    DB          INTEGER
);

/* ------------------------------------------------------- suppliers and resources */

/* Suppliers and staff. INSMF is the tax id as typed (CNPJ or CPF, with or without
   punctuation, or empty); INEST the identity document number. */
CREATE TABLE DESFOR (
    CODIF          INTEGER NOT NULL,
    PK_DESFOR      INTEGER,
    NOME           VARCHAR(80),
    INSMF          VARCHAR(18),
    INEST          VARCHAR(15),
    ENDERECO       VARCHAR(80),
    CIDADE         VARCHAR(30),
    UF             VARCHAR(2),
    EMAIL          VARCHAR(100),
    EMAIL_PESSOAL  VARCHAR(100),
    CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF),
    CONSTRAINT UK_DESFOR_PK UNIQUE (PK_DESFOR)
);

/* Resource groups ("001" the treasury's own resources, ...). */
CREATE TABLE VINGRUPO (
    VINGRUPO      VARCHAR(3) NOT NULL,
    VINGRUPONOME  VARCHAR(80),
    CONSTRAINT PK_VINGRUPO PRIMARY KEY (VINGRUPO)
);

/* Resource codes within a group. TIPO 'R': unlinked resource; anything else
   (normally 'V'): linked to a purpose, contract or agreement. */
CREATE TABLE VINCODIGO (
    VINGRUPO       VARCHAR(3) NOT NULL,
    VINCODIGO      VARCHAR(3) NOT NULL,
    VINCODIGONOME  VARCHAR(80),
    TIPO           VARCHAR(1),
    CONSTRAINT PK_VINCODIGO PRIMARY KEY (VINGRUPO, VINCODIGO)
);

/* ------------------------------------------------------------------ expenditure */

/* Budget allocations of the expenditure side. SALDO = DOTACAO + ALTERACOES -
   EMPENHADO, kept by the SALDOFICHA triggers. */
CREATE TABLE DESDIS (
    FICHA       INTEGER NOT NULL,
    EMPRESA     INTEGER,
    ORGAO       VARCHAR(10),
    FUNCIONAL   VARCHAR(30),
    CATEC       VARCHAR(20),
    VINGRUPO    VARCHAR(3),
    VINCODIGO   VARCHAR(3),
    DOTACAO     NUMERIC(15,2) DEFAULT 0,
    ALTERACOES  NUMERIC(15,2) DEFAULT 0,
    EMPENHADO   NUMERIC(15,2) DEFAULT 0,
    SALDO       NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA)
);

/* Budget allocations of the revenue side (they carry resource codes too). */
CREATE TABLE RECDIS (
    FICHA      INTEGER NOT NULL,
    EMPRESA    INTEGER,
    CATREC     VARCHAR(20),
    VINGRUPO   VARCHAR(3),
    VINCODIGO  VARCHAR(3),
    PREVISTO   NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA)
);

/* Changes of allocations (supplementary credits 'S', reductions 'R'). */
CREATE TABLE DESALD (
    PKALD  INTEGER NOT NULL,
    FICHA  INTEGER NOT NULL,
    DATA   DATE,
    TIPO   VARCHAR(1),
    VALOR  NUMERIC(15,2) DEFAULT 0,
    LEI    VARCHAR(20),
    CONSTRAINT PK_DESALD PRIMARY KEY (PKALD)
);

/* Commitments. TPEM is the commitment type ('OR' ordinary, 'ES' estimated,
   'GL' global, 'AD' advance). SUBEM is the number of sub-commitments, 0 when the
   commitment has none; then VAPAG/DTPAG/DTLIQ/VENCI describe the commitment itself,
   otherwise VAPAG is the sum paid over its sub-commitments, DTPAG the latest
   payment, and DTLIQ and VENCI stay empty (they live on DESSUB and DESLIQ). CATEC is the economic category in dotted form (3.3.90.39); VINGRUPO and
   VINCODIGO its resource code. */
CREATE TABLE DESPES (
    PKEMP              INTEGER NOT NULL,
    NEMPG              INTEGER NOT NULL,
    TPEM               VARCHAR(2),
    DATAE              DATE,
    FICHA              INTEGER,
    CODIF              INTEGER,
    CATEC              VARCHAR(20),
    CATEC_ANT          VARCHAR(20),
    VINGRUPO           VARCHAR(3),
    VINCODIGO          VARCHAR(3),
    LICIT              VARCHAR(40),
    NUMLIC             VARCHAR(20),
    PROC               VARCHAR(30),
    DOCUM              VARCHAR(40),
    HISTORICO          VARCHAR(200),
    VADEM              NUMERIC(15,2) DEFAULT 0,
    VAPAG              NUMERIC(15,2) DEFAULT 0,
    DTPAG              TIMESTAMP,
    DTLIQ              DATE,
    VENCI              DATE,
    SUBEM              SMALLINT DEFAULT 0,
    DTJUS              DATE,
    SALDOPAG           NUMERIC(15,2) DEFAULT 0,
    SALDO_SUBEMPENHAR  NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP)
);
/* No index on the dates: the order of payments asks "pkemp not in (select pkemp from
   despes where DTPAG <= ...)", and with a date index the engine combines it with the
   key for every row (ten times slower on 100000 commitments). */
CREATE INDEX IX_DESPES_NEMPG ON DESPES (NEMPG);
CREATE INDEX IX_DESPES_FICHA ON DESPES (FICHA);
CREATE INDEX IX_DESPES_TPEM ON DESPES (TPEM);
/* The resource code, as its foreign key would index it: the list of linked codes of the
   order of payments starts from the codes and reaches their commitments through it. */
CREATE INDEX IX_DESPES_VINCULO ON DESPES (VINGRUPO, VINCODIGO);

/* Sub-commitments (partial commitments), numbered from 1 per commitment; NUMLIQ is
   the liquidation (DESLIQ.NUMLIQ) that covers it. Unpaid ones have VAPAG 0 and no
   DTPAG. */
CREATE TABLE DESSUB (
    PKEMP   INTEGER NOT NULL,
    NUMSUB  INTEGER NOT NULL,
    NUMLIQ  INTEGER,
    DATAE   DATE,
    VADEM   NUMERIC(15,2) DEFAULT 0,
    VAPAG   NUMERIC(15,2) DEFAULT 0,
    DTPAG   TIMESTAMP,
    VENCI   DATE,
    DTJUS   DATE,
    CONSTRAINT PK_DESSUB PRIMARY KEY (PKEMP, NUMSUB)
);

/* Liquidations: NUMLIQ 0 is the liquidation of a commitment without sub-commitments,
   1.. those of sub-commitments. */
CREATE TABLE DESLIQ (
    PKEMP      INTEGER NOT NULL,
    NUMLIQ     INTEGER NOT NULL,
    DTLIQ      DATE,
    VALIQ      NUMERIC(15,2) DEFAULT 0,
    HISTORICO  VARCHAR(200),
    CONSTRAINT PK_DESLIQ PRIMARY KEY (PKEMP, NUMLIQ)
);

/* Invoices of a liquidation (NUMSUB = the liquidation's number). */
CREATE TABLE NOTA (
    PKEMP   INTEGER NOT NULL,
    NUMSUB  INTEGER NOT NULL,
    NOTA    VARCHAR(20) NOT NULL,
    SERIE   VARCHAR(5),
    DATA    DATE,
    VALOR   NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_NOTA PRIMARY KEY (PKEMP, NUMSUB, NOTA)
);

/* Advance details of commitments of type 'AD': the deadline and the date on which
   the person rendered accounts (empty while pending). */
CREATE TABLE DESPESAD (
    PKEMP            INTEGER NOT NULL,
    FINALIDADE       VARCHAR(200),
    DTLIMITE         DATE,
    DTPRESTACAO      TIMESTAMP,
    VALOR_DEVOLVIDO  NUMERIC(15,2) DEFAULT 0,
    CONSTRAINT PK_DESPESAD PRIMARY KEY (PKEMP)
);

/* ------------------------------------------------------------------------- SIOPS */

CREATE TABLE PARSIOPS (
    UF          VARCHAR(60) NOT NULL,
    MUNICIPIO   VARCHAR(60) NOT NULL,
    NOMEREC     VARCHAR(60),
    EMAILREC    VARCHAR(60),
    FONEREC     VARCHAR(15),
    CPFREC      VARCHAR(20),
    NOMEDPSAU   VARCHAR(60),
    EMAILDPSAU  VARCHAR(60),
    FONESAU     VARCHAR(15),
    CPFSAU      VARCHAR(20),
    NOMEDPSAN   VARCHAR(60),
    EMAILDPSAN  VARCHAR(60),
    FONESAN     VARCHAR(15),
    CPFSAN      VARCHAR(20),
    CONSTRAINT PK_PARSIOPS PRIMARY KEY (UF, MUNICIPIO)
);

/* Bodies of a municipality's direct administration that spend on health or
   sanitation; linked to PARSIOPS by UF and MUNICIPIO. No key of its own: the dialog
   updates its rows by all their columns. */
CREATE TABLE PARSIOPSREL (
    UF           VARCHAR(60) NOT NULL,
    MUNICIPIO    VARCHAR(60) NOT NULL,
    TIPO         VARCHAR(60),
    INSTITUICAO  VARCHAR(60),
    CNPJ         VARCHAR(20),
    RESPONSAVEL  VARCHAR(60),
    EMAIL        VARCHAR(60),
    FONE         VARCHAR(15)
);

/* ------------------------------------------------------------------------- views */

/* Liquidations as the reports read them: NUMSUB is the liquidation's number. */
CREATE VIEW VIEWLIQ (PKEMP, NUMSUB, NEMPG, DTLIQ, VALIQ) AS
SELECT L.PKEMP, L.NUMLIQ, D.NEMPG, L.DTLIQ, L.VALIQ
  FROM DESLIQ L
 INNER JOIN DESPES D ON D.PKEMP = L.PKEMP;

/* Payments: one row per paid commitment without sub-commitments (NUMSUB 0) and one
   per paid sub-commitment. */
CREATE VIEW VIEWVAPAG (PKEMP, NEMPG, NUMSUB, VAPAG, DTPAG) AS
SELECT D.PKEMP, D.NEMPG, 0, D.VAPAG, D.DTPAG
  FROM DESPES D
 WHERE COALESCE(D.SUBEM, 0) = 0 AND D.DTPAG IS NOT NULL
UNION ALL
SELECT S.PKEMP, D.NEMPG, S.NUMSUB, S.VAPAG, S.DTPAG
  FROM DESSUB S
 INNER JOIN DESPES D ON D.PKEMP = S.PKEMP
 WHERE S.DTPAG IS NOT NULL;

/* -------------------------------------------------------------------- procedures */

SET TERM ^ ;

/* The digits of a text, in order (empty for null or a text without digits). */
CREATE PROCEDURE PEGA_NUMERO (TEXTO VARCHAR(200))
RETURNS (NUMERO VARCHAR(200))
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C CHAR(1);
BEGIN
  NUMERO = '';
  I = 1;
  WHILE (I <= CHAR_LENGTH(COALESCE(TEXTO, ''))) DO
  BEGIN
    C = SUBSTRING(TEXTO FROM I FOR 1);
    IF (C IN ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9')) THEN
      NUMERO = NUMERO || C;
    I = I + 1;
  END
  SUSPEND;
END^

/* Sets a value in the session context of the connection (read back with
   RDB$GET_CONTEXT('USER_SESSION', name)). */
CREATE PROCEDURE SET_CONTEXTO (NOME VARCHAR(80), VALOR VARCHAR(255))
AS
DECLARE VARIABLE R INTEGER;
BEGIN
  R = RDB$SET_CONTEXT('USER_SESSION', :NOME, :VALOR);
END^

/* ---------------------------------------------------------------------- triggers */

/* Allocation balance: a new change of allocation moves ALTERACOES. */
CREATE TRIGGER TI_DESALD_SALDOFICHA FOR DESALD
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  UPDATE DESDIS
     SET ALTERACOES = COALESCE(ALTERACOES, 0) +
                      CASE WHEN NEW.TIPO = 'R' THEN -COALESCE(NEW.VALOR, 0) ELSE COALESCE(NEW.VALOR, 0) END
   WHERE FICHA = NEW.FICHA;
END^

/* Allocation balance: an edited change of allocation takes the old value off and
   puts the new one on. */
CREATE TRIGGER TU_DESALD_SALDOFICHA FOR DESALD
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
  UPDATE DESDIS
     SET ALTERACOES = COALESCE(ALTERACOES, 0) -
                      CASE WHEN OLD.TIPO = 'R' THEN -COALESCE(OLD.VALOR, 0) ELSE COALESCE(OLD.VALOR, 0) END
   WHERE FICHA = OLD.FICHA;
  UPDATE DESDIS
     SET ALTERACOES = COALESCE(ALTERACOES, 0) +
                      CASE WHEN NEW.TIPO = 'R' THEN -COALESCE(NEW.VALOR, 0) ELSE COALESCE(NEW.VALOR, 0) END
   WHERE FICHA = NEW.FICHA;
END^

/* Allocation balance: a commitment whose value or allocation changes moves
   EMPENHADO of the allocations involved. */
CREATE TRIGGER TU_DESPES_SALDOFICHA FOR DESPES
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
  IF (NEW.VADEM IS DISTINCT FROM OLD.VADEM OR NEW.FICHA IS DISTINCT FROM OLD.FICHA) THEN
  BEGIN
    UPDATE DESDIS SET EMPENHADO = COALESCE(EMPENHADO, 0) - COALESCE(OLD.VADEM, 0)
     WHERE FICHA = OLD.FICHA;
    UPDATE DESDIS SET EMPENHADO = COALESCE(EMPENHADO, 0) + COALESCE(NEW.VADEM, 0)
     WHERE FICHA = NEW.FICHA;
  END
END^

/* Allocation balance: SALDO follows the allocation's amounts. */
CREATE TRIGGER TU_DESDIS_SALDOFICHA FOR DESDIS
ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  NEW.SALDO = COALESCE(NEW.DOTACAO, 0) + COALESCE(NEW.ALTERACOES, 0) - COALESCE(NEW.EMPENHADO, 0);
END^

/* Commitment balance still to pay. */
CREATE TRIGGER TU_DESCEMP FOR DESPES
ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  NEW.SALDOPAG = COALESCE(NEW.VADEM, 0) - COALESCE(NEW.VAPAG, 0);
END^

/* Commitment balance still open to sub-commitments. */
CREATE TRIGGER TU_DESPES_SALDO_SUBEMPENHAR FOR DESPES
ACTIVE BEFORE UPDATE POSITION 1
AS
BEGIN
  NEW.SALDO_SUBEMPENHAR = COALESCE(NEW.VADEM, 0) -
      COALESCE((SELECT SUM(S.VADEM) FROM DESSUB S WHERE S.PKEMP = NEW.PKEMP), 0);
END^

SET TERM ; ^

COMMIT;
