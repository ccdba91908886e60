/* Table-definition database of the LUMET suite ("TCE_PCASP.FDB", in the TABDEF folder):
   the court's tables that the suite's modules share. This module declares a connection
   to it and reads nothing from it yet; it holds its structure version and the federal
   chart of accounts (PCASP) and economic categories that the court publishes.

   Runs with isql-fb (after a CREATE DATABASE or CONNECT) and through vardel::Esquema. */

SET SQL DIALECT 3;

CREATE TABLE VERSAO (
    NROSCRIPT   INTEGER NOT NULL,
    VERSAO      VARCHAR(20),
    DATA        TIMESTAMP
);

/* Federal chart of accounts, by exercise year. */
CREATE TABLE PCASP (
    EXERCICIO  INTEGER NOT NULL,
    CONTA      VARCHAR(20) NOT NULL,
    TITULO     VARCHAR(200),
    NATUREZA   VARCHAR(1),
    ESCRITURA  VARCHAR(1),
    CONSTRAINT PK_PCASP PRIMARY KEY (EXERCICIO, CONTA)
);

/* Economic categories of expenditure (dotted form, as DESPES.CATEC holds them). */
CREATE TABLE CATEGORIA_DESPESA (
    EXERCICIO  INTEGER NOT NULL,
    CATEC      VARCHAR(20) NOT NULL,
    TITULO     VARCHAR(200),
    CONSTRAINT PK_CATEGORIA_DESPESA PRIMARY KEY (EXERCICIO, CATEC)
);

COMMIT;
