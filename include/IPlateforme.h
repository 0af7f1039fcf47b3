// IPlateforme: one target platform of the project as the other libraries
// see it (kind, name, screen size and resolution, bar heights and colours,
// kind-specific values). Called by slot: the order of the operations below
// is fixed. Reference counted through dwRelease (the holder of a platform
// received from the project description gives it back with dwRelease).
//
// Kinds (veGetTypePlateforme): 1 Windows Mobile, 2 Android, 3 Windows
// Phone, 4 iOS, 5 WinRT, 6 Windows desktop, 7 Apple Watch.
#pragma once

#include <cstdint>

namespace vj {

struct STTaillePlateforme {
  int cx = 0;
  int cy = 0;
};

class IPlateforme {
 public:
  virtual ~IPlateforme() = default;
  // Gives back one reference; at 0 the platform is destroyed. The new count.
  virtual std::uint32_t dwRelease() = 0;
  virtual int vnGetVersion() const = 0;
  virtual void vToBuffer(void* pclBuffer) const = 0;
  virtual int veGetTypePlateforme() const = 0;
  virtual bool vbVGA() const = 0;
  virtual void vSetVGA_OBSOLETE(bool b) = 0;
  virtual int vnGetHauteurBarreTitre() const = 0;
  virtual void vSetHauteurBarreTitre_OBSOLETE(int n) = 0;
  virtual STTaillePlateforme vstGetTailleEcran() = 0;
  virtual void vSetTailleEcran_OBSOLETE(int nLargeur, int nHauteur) = 0;
  virtual const wchar_t* vpszGetImageCoque() const = 0;
  virtual void vSetImageCoque_OBSOLETE(const wchar_t* psz) = 0;
  virtual int vnGetIdPlateforme() const = 0;
  virtual void vSetIdPlateforme(int n) = 0;
  virtual int veGetProcesseur() const = 0;
  virtual void vSetProcesseur_OBSOLETE(int n) = 0;
  virtual bool vbMenuDemarrerHaut() const = 0;
  virtual void vSetPositionMenuDemarrer_OBSOLETE(bool b) = 0;
  virtual bool vbMenuHaut() const = 0;
  virtual void vSetPositionMenu_OBSOLETE(bool b) = 0;
  virtual int vnGetHauteurZoneSIP() const = 0;
  virtual void vSetHauteurZoneSIP_OBSOLETE(int n) = 0;
  virtual int vnGetLargeurAscenseur() const = 0;
  virtual void vSetLargeurAscenseur_OBSOLETE(int n) = 0;
  virtual int vnGetNbOptionMax() const = 0;
  virtual void vSetNbOptionMax_OBSOLETE(int n) = 0;
  virtual bool vbGetRepSDKAndroid_OBSOLETE() const = 0;
  virtual const wchar_t* vpszGetSplash() const = 0;
  virtual const wchar_t* vpszGetNom() = 0;
  virtual void vSetNom_OBSOLETE(const wchar_t* psz) = 0;
  virtual void vPlateforme2PlateformeCE_OBSOLETE() = 0;
  virtual void vSetImageCoqueDefaut_OBSOLETE() = 0;
  virtual int vnGetHauteurBarreSysteme() const = 0;
  virtual void vSetHauteurBarreSysteme_OBSOLETE(int n) = 0;
  virtual std::uint32_t vdwGetCouleurBarreSysteme() const = 0;
  virtual void vSetCouleurBarreSysteme_OBSOLETE(std::uint32_t n) = 0;
  virtual std::uint32_t vdwGetCouleurBarreTitre() const = 0;
  virtual void vSetCouleurBarreTitre_OBSOLETE(std::uint32_t n) = 0;
  virtual std::uint32_t vdwGetCouleurZoneSIP() const = 0;
  virtual void vSetCouleurZoneSIP_OBSOLETE(std::uint32_t n) = 0;
  virtual void* piGetDiffObjetProjet() const = 0;
  virtual void vSetRepSDKAndroid_OBSOLETE(const wchar_t* psz) = 0;
  virtual void vSetDPI_OBSOLETE(int n) = 0;
  virtual int vnGetDPI() const = 0;
  virtual STTaillePlateforme vstGetTailleEcran_Reelle() const = 0;
  virtual std::uint64_t vqwGetId() const = 0;
  virtual bool vbCompare(IPlateforme* pi) = 0;
  virtual int vnGetHauteurBarreSystemeBas() const = 0;
  virtual void vSetHauteurBarreSystemeBas_OBSOLETE(int n) = 0;
  virtual int vnGetIDCBtnGo() const = 0;
  virtual int vnGetHauteurActionBar() const = 0;
  virtual void vSetHauteurActionBar_OBSOLETE(int n) = 0;
  virtual void vSetOrientation(int n) = 0;
  virtual int vnGetOrientation() = 0;
  virtual int vnGetDPIBase() const = 0;
  virtual const wchar_t* vpszGetNomEx(bool bBrut) = 0;
  virtual bool vbEstUneTablette_OBSOLETE() = 0;
  virtual int veGetTypeMateriel() = 0;
  virtual bool vbAutoriseAgencement_OBSOLETE() const = 0;
  virtual bool vbGereFlagTablette() const = 0;
  virtual const wchar_t* vpszGetTypePlateformeTexte() const = 0;
  virtual void vGetTypePlateformeTexte(void* pclTexte) const = 0;
  virtual int vnGetNumImageTypePlatforme() const = 0;
  virtual void vGetNomCompletImage(void* pclTexte) const = 0;
  virtual void* vpiGetGestionPolicePerso_Editeur() const = 0;
  virtual bool vbCompareStrict(IPlateforme* pi) = 0;
  virtual bool vbEstPlateformePerso() = 0;
  virtual IPlateforme* vpiTransformeEnPlateformePerso() = 0;
};

}  // namespace vj
