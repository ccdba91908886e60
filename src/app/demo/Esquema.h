#pragma once
// Structure scripts of the suite's databases and the runner that applies them through a
// Connection. The scripts (db/schema.sql, db/tabdef.sql) are built into the program as
// resources; they are isql scripts: statements end with ";" or with the terminator that
// a "SET TERM" sets, comments are "--" to the line end or "/* ... */".

#include "environment/firebird/Connection.h"

#include <QString>
#include <QStringList>

namespace vardel
{

// The structure of the yearly accounting database ("LUMET" + year + ".FDB").
QString scriptBaseAnual();
// The structure of the table-definition database ("TCE_PCASP.FDB").
QString scriptBaseTabelas();

// The statements of a script, in order, without their terminators, comments kept inside
// a statement. isql's own commands (SET TERM, SET SQL DIALECT, SET NAMES, SET AUTODDL,
// SET ECHO, SET BAIL, SET LIST, SET WARNINGS, COMMIT, COMMIT WORK) are left out.
// Throws VardelError for a literal, quoted name or comment that is never closed.
QStringList divideScript(const QString &script);

// Runs every statement of the script on the open connection, each committed on its own
// (outside of an explicit transaction). An error names the statement's number and its
// first line and carries the database's message; the statements before it stay applied.
void executaScript(Connection &conexao, const QString &script);

// Creates the database at location (it must not exist yet) with DEFAULT CHARACTER SET
// WIN1252 and applies the script to it. params supplies user, password and client
// library; the connection used is closed again.
void criaBaseComScript(const QString &location, const QString &script, const ConnectionParams &params = {});

} // namespace vardel
