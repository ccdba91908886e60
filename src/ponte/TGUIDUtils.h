#pragma once
// Random codes for the keys of new registers of the files area.
//
//   const QString origem = TGUIDUtils::GetAuthenticityCode(TGUIDUtils::GetNewGUID());

#include <QString>

namespace vardel
{

class TGUIDUtils
{
public:
    // A new random GUID as 32 upper-case hexadecimal digits, without braces or hyphens.
    static QString GetNewGUID();
    // The characters at the even positions (2nd, 4th, ..., 32nd) of such a text: 16
    // hexadecimal digits. A new GUID is taken when guid is empty.
    static QString GetAuthenticityCode(const QString &guid = {});
};

} // namespace vardel
