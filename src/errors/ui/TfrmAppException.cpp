#include "errors/ui/TfrmAppException.h"

#include "errors/AppException.h"

namespace vardel
{

TfrmAppException::TfrmAppException(QWidget *parent)
    : TForm<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmAppException"));
    setWindowTitle(QStringLiteral("frmAppException"));
}

void TfrmAppException::AppException(const std::exception &E)
{
    vardel::AppException(E);
}

} // namespace vardel
