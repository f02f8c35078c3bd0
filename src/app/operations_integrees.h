// The shell's own built-in operations, reachable from the page by names of the form
// "plugin:…|…", and the permission check in front of them. The window holds read-only queries
// and the link-opening operation only; everything else in that namespace is refused.
#pragma once

#include <QWidget>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "liens.h"
#include "registre.h"

namespace zelvo {

// A name of the shell's namespace: the command table never sees it.
bool est_operation_integree(std::string_view nom);

// The operation is implemented here (a permission may only name one of these).
bool operation_integree_existe(std::string_view nom);

std::string texte_non_autorise(std::string_view nom);

struct ContexteIntegre {
    QWidget* fenetre = nullptr;
    OuvreurLiens* ouvreur = nullptr;
    std::set<std::string> permissions;
};

// Runs a built-in operation if the window's capability grants it; otherwise the ACL refusal.
Reponse executer_operation_integree(std::string_view nom, const std::variant<Json, Octets>& charge,
                                    const ContexteIntegre& ctx);

}  // namespace zelvo
