#pragma once
// The main window's exports replaced by a recorder, for the tests of the window side of the
// commands.

#include "app/ui/ComandosExportacao.h"

#include <QList>
#include <functional>

namespace vardel::teste
{

// Records what the window hands to each export; durante runs inside the call (to look at the
// window meanwhile or to raise).
class Gravador : public ComandosExportacao
{
public:
    Gravador()
        : m_anterior(defineComandosExportacao(this))
    {
    }
    ~Gravador() override { defineComandosExportacao(m_anterior); }

    QList<ParametrosSisocp> sisocp;
    QList<ParametrosSisocp> ordem; // "Verificar Ordem"
    QList<ParametrosSisadi> sisadi;
    QList<ParametrosAnexo> anexo;
    QList<ParametrosLocalizador> localizador;
    int siops = 0;
    std::function<void()> durante;

    void gerarSisocp(const ParametrosSisocp &p) override
    {
        sisocp << p;
        roda();
    }
    void verificarOrdem(const ParametrosSisocp &p) override
    {
        ordem << p;
        roda();
    }
    void gerarSisadi(const ParametrosSisadi &p) override
    {
        sisadi << p;
        roda();
    }
    void gerarAnexoI(const ParametrosAnexo &p) override
    {
        anexo << p;
        roda();
    }
    void localizarEmpenho(const ParametrosLocalizador &p) override
    {
        localizador << p;
        roda();
    }
    void dadosCadastraisSiops(const ContextoComando &) override
    {
        ++siops;
        roda();
    }

private:
    void roda()
    {
        if (durante)
            durante();
    }
    ComandosExportacao *m_anterior;
};

} // namespace vardel::teste
