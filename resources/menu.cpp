#include "resources/menu.h"

#include <QtGlobal>
#include <array>

#include "platform/ids.h"

namespace korvis {
namespace {

constexpr auto P = EntradaMenu::Popup;
constexpr auto H = EntradaMenu::PopupAyuda;
constexpr auto I = EntradaMenu::Item;
constexpr EntradaMenu S{EntradaMenu::Separador, 0, ""};

constexpr std::array kMenu1{
    EntradaMenu{P, 0, "&Archivo"},
    EntradaMenu{I, CM_ABRIR, "A&brir..."},
    EntradaMenu{I, CM_SALVAR, "&Salvar"},
    EntradaMenu{I, CM_SALVARCOMO, "Salvar &como..."},
    S,
    EntradaMenu{I, CM_SALIR, "Sa&lir"},

    EntradaMenu{P, 0, "&Editar"},
    EntradaMenu{I, CM_COPIAR, "&Copiar\tCtrl+C"},
    EntradaMenu{I, CM_PEGAR, "&Pegar\tCtrl+V"},

    EntradaMenu{P, 0, "&Ver"},
    EntradaMenu{I, CM_HISTO, "&Histograma"},
    S,
    EntradaMenu{I, CM_AJUSTAR, "&Ajustar"},

    EntradaMenu{P, 0, "&Binarizar"},
    EntradaMenu{I, CM_MANUAL, "&Manual"},
    S,
    EntradaMenu{I, CM_PTILE, "P-tile"},
    S,
    EntradaMenu{I, CM_OTSU, "Otsu"},
    EntradaMenu{I, CM_VARIANZACONTINUA, "Varianza Cont."},
    EntradaMenu{I, CM_ITERATIVO, "Iterativo"},
    S,
    EntradaMenu{I, CM_CONCAVIDAD, "Concavidad"},
    EntradaMenu{I, CM_CONCAVIDADMOD, "Concav. Mod."},
    S,
    EntradaMenu{I, CM_ERRORMINIMO, "Error Min."},
    S,
    EntradaMenu{I, CM_MOMENTOS, "Momentos"},
    S,
    EntradaMenu{I, CM_ENTROPIAPUN1, "Entropia Pun 1"},
    EntradaMenu{I, CM_ENTROPIAPUN2, "Entropia Pun 2"},
    EntradaMenu{I, CM_ENTROPIAKSW, "Entropia KSW"},
    EntradaMenu{I, CM_ENTROPIAJB, "Entropia JB"},
    S,
    EntradaMenu{I, CM_COOCURRENCIA, "Coocurrencia"},
    EntradaMenu{I, CM_SCATTERPLOT, "Scatter Plot"},
    EntradaMenu{I, CM_DERAVIPALC, "Deravi Pal C"},
    EntradaMenu{I, CM_DERAVIPALJ, "Deravi Pal J"},

    EntradaMenu{P, 0, "&Ventana"},
    EntradaMenu{I, CM_CASCADECHILDREN, "&Cascada"},
    EntradaMenu{I, CM_TILECHILDRENHORIZ, "Apilar &horizontal"},
    EntradaMenu{I, CM_TILECHILDREN, "Apilar &vertical"},
    EntradaMenu{I, CM_ARRANGEICONS, "Ordenar &iconos"},
    S,
    EntradaMenu{I, CM_CLOSECHILDREN, "Cierra &Todos"},
    EntradaMenu{I, CM_MINITODOS, "&Minimiza todos"},

    EntradaMenu{H, 0, "A&yuda"},
    EntradaMenu{I, CM_ACERCA, "&Acerca"},
};

}  // namespace

std::span<const EntradaMenu> Menu1() { return kMenu1; }

}  // namespace korvis

// Q_INIT_RESOURCE must be used outside any namespace.
static void IniciaRecursosKorvis() { Q_INIT_RESOURCE(korvis); }

void korvis::IniciaRecursos() { IniciaRecursosKorvis(); }
