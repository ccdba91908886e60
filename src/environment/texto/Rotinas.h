#pragma once
// Shared text routines for the court files and dialogs. Texts are QStrings (16-bit
// characters); positions count from 1; "trim" removes characters of code 32 or less.

#include "environment/base/UserInterface.h"

#include <QString>

namespace vardel
{

QString SoNumeros(const QString &texto);
QString TrocaTexto(const QString &texto, const QString &caractere, const QString &troca);
QString TrocaCaractere(const QString &texto, QChar caractere, QChar troca);
// Throws ConversionError when texto is not an integer.
QString ZerosEsquerda(const QString &numero, int largura);
quint16 UltimoDiaMes(quint16 mes, int ano);
QString PrimeiraMaiuscula(const QString &texto);
QString TiraPontuacao(const QString &texto);
QString VirgulaPonto(const QString &texto);
QString CompletaDireita(const QString &texto, const QString &preenchimento, int largura);
QString CompletaEsquerda(const QString &texto, const QString &preenchimento, int largura);
// Shows the message unless it looks like server markup and only OK is offered.
void MensagemSemXML(const QString &mensagem, MsgIcon tipo, MsgButtons botoes);

// Trim as the routines above use it (codes 32 and below at both ends).
QString trimControl(const QString &texto);

} // namespace vardel
