// IPlateformeModifiable: a target platform whose values can be set. Every
// platform of the project description is one (CPlateforme); the setters
// exist for the tools that describe platforms, and the run time only reads
// them. Each settable value has its current setter and an _OBSOLETE twin
// kept for older callers, which only calls the current one.
//
// This interface stays inside the machine library: other libraries see a
// platform only as IPlateforme, so IPlateforme is its base and the setters
// follow IPlateforme's operations.
#pragma once

#include <cstdint>

#include "include/IPlateforme.h"

namespace vj {

class IPlateformeModifiable : public IPlateforme {
 public:
  virtual int vnGetVersionIPlateformePerso() const { return 1; }

  virtual void vSetVGA(bool b) = 0;
  void vSetVGA_OBSOLETE(bool b) final { vSetVGA(b); }
  virtual void vSetHauteurBarreTitre(int n) = 0;
  void vSetHauteurBarreTitre_OBSOLETE(int n) final { vSetHauteurBarreTitre(n); }
  virtual void vSetTailleEcran(int nLargeur, int nHauteur) = 0;
  void vSetTailleEcran_OBSOLETE(int nLargeur, int nHauteur) final { vSetTailleEcran(nLargeur, nHauteur); }
  virtual void vSetImageCoque(const wchar_t* psz) = 0;
  void vSetImageCoque_OBSOLETE(const wchar_t* psz) final { vSetImageCoque(psz); }
  virtual void vSetProcesseur(int n) = 0;
  void vSetProcesseur_OBSOLETE(int n) final { vSetProcesseur(n); }
  virtual void vSetPositionMenuDemarrer(bool bHaut) = 0;
  void vSetPositionMenuDemarrer_OBSOLETE(bool bHaut) final { vSetPositionMenuDemarrer(bHaut); }
  virtual void vSetPositionMenu(bool bHaut) = 0;
  void vSetPositionMenu_OBSOLETE(bool bHaut) final { vSetPositionMenu(bHaut); }
  virtual void vSetHauteurZoneSIP(int n) = 0;
  void vSetHauteurZoneSIP_OBSOLETE(int n) final { vSetHauteurZoneSIP(n); }
  virtual void vSetLargeurAscenseur(int n) = 0;
  void vSetLargeurAscenseur_OBSOLETE(int n) final { vSetLargeurAscenseur(n); }
  virtual void vSetNbOptionMax(int n) = 0;
  void vSetNbOptionMax_OBSOLETE(int n) final { vSetNbOptionMax(n); }
  virtual void vSetNom(const wchar_t* psz) = 0;
  void vSetNom_OBSOLETE(const wchar_t* psz) final { vSetNom(psz); }
  virtual void vSetImageCoqueDefaut() = 0;
  void vSetImageCoqueDefaut_OBSOLETE() final { vSetImageCoqueDefaut(); }
  virtual void vSetHauteurBarreSysteme(int n) = 0;
  void vSetHauteurBarreSysteme_OBSOLETE(int n) final { vSetHauteurBarreSysteme(n); }
  virtual void vSetCouleurBarreSysteme(std::uint32_t n) = 0;
  void vSetCouleurBarreSysteme_OBSOLETE(std::uint32_t n) final { vSetCouleurBarreSysteme(n); }
  virtual void vSetCouleurBarreTitre(std::uint32_t n) = 0;
  void vSetCouleurBarreTitre_OBSOLETE(std::uint32_t n) final { vSetCouleurBarreTitre(n); }
  virtual void vSetCouleurZoneSIP(std::uint32_t n) = 0;
  void vSetCouleurZoneSIP_OBSOLETE(std::uint32_t n) final { vSetCouleurZoneSIP(n); }
  virtual void vSetDPI(int n) = 0;
  void vSetDPI_OBSOLETE(int n) final { vSetDPI(n); }
  virtual void vSetHauteurBarreSystemeBas(int n) = 0;
  void vSetHauteurBarreSystemeBas_OBSOLETE(int n) final { vSetHauteurBarreSystemeBas(n); }
  virtual void vSetHauteurActionBar(int n) = 0;
  void vSetHauteurActionBar_OBSOLETE(int n) final { vSetHauteurActionBar(n); }
};

}  // namespace vj
