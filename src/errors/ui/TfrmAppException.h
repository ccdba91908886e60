#pragma once
// The error handler's form (unit uAppException): no controls, never shown; it carries the
// handler method and derives from the form-show hook like the suite's. The handler itself
// (errors/AppException.h) works without it: the application object sends every uncaught
// exception there.

#include "analytics/ui/Intercept.h"

#include <QDialog>
#include <exception>

namespace vardel
{

class TfrmAppException : public TForm<QDialog>
{
    Q_OBJECT
public:
    // Form name "frmAppException", caption "frmAppException".
    explicit TfrmAppException(QWidget *parent = nullptr);

    // The application's exception event: the translated message (AppException). Never throws.
    void AppException(const std::exception &E);
};

} // namespace vardel
