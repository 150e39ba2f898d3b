#pragma once

namespace ixo {

// Réglages de construction : les chemins de macOS sur Apple, ceux de la plateforme
// simulée ailleurs. Le code de la coquille est le même des deux côtés.
inline constexpr const char* cheminRuntime = IXO_CHEMIN_OBJC;
inline constexpr const char* cheminCocoa = IXO_CHEMIN_COCOA;
inline constexpr const char* cheminWebKit = IXO_CHEMIN_WEBKIT;
inline constexpr const char* cheminSystemConfiguration = IXO_CHEMIN_SYSTEMCONFIGURATION;
inline constexpr const char* cheminCFNetwork = IXO_CHEMIN_CFNETWORK;
inline constexpr const char* cheminUserNotifications = IXO_CHEMIN_USERNOTIFICATIONS;
inline constexpr const char* cheminCoreFoundation = IXO_CHEMIN_COREFOUNDATION;

}  // namespace ixo
