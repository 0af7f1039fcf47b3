// CPlateforme: a target platform of the project, read from the byte block
// that the project description stores for it, and its seven kinds.
//
// Stored platform block (read without packing or cipher), [ ] a marked section:
//   u32 kind code (selects the class; 3 and unknown codes give no platform)
//   [ u32 v; string name; u32 kind; u32 platform number; u32 title bar
//     height; u32 width; u32 height; string shell image;
//     v>=1: u32 system bar height, u32 system bar colour, u32 title colour;
//     v>=2: u64 id;  v>=11: u32 orientation, u32 hardware type;
//     v>=16: u32 custom flag;  v>=17: u32 resolution ]
//   kind part: Windows Mobile [u32 w; u32 processor; u32 start menu top;
//     u32 menu top; u32 SIP height; u32 scroll bar; u32 options; u32 VGA;
//     w>=1: u32 SIP colour]; Android [u32 w; w>=3 u32 dpi; w>=9 u32 bottom
//     bar; w>=10 u32 action bar]; iOS, Apple Watch [u32 w; u32 SIP; w>=12
//     u32 dpi]; WinRT (v>=17 only) [u32; u32 SIP; u32 SIP colour; u32 kept];
//     Windows desktop: nothing.
//
// The scaled kinds (Android, Windows Phone, WinRT, iOS, Apple Watch) answer
// vstGetTailleEcran at the base resolution of 160 DPI: size x 160 / dpi.
// With a resolution of 0 they answer the stored size (the plain division
// would give -1 x -1).
//
// Reference counted: made with one reference by the factory.
#pragma once

#include <string>

#include "include/IPlateforme.h"
#include "vm/project/IPlateformeModifiable.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;
class IEnsemble;

class CPlateforme : public IPlateformeModifiable, public CVJUnknown {
 public:
  enum ETypePlateforme : int {
    WINDOWS_MOBILE = 1, ANDROID = 2, WINDOWS_PHONE = 3, APPLE_IOS = 4, WINRT = 5, WINDOWS_DESKTOP = 6,
    APPLE_WATCH = 7,
  };
  // Hardware types: 1 a tablet; 3 the value the Windows desktop kind starts
  // with; other values are carried as stored.
  enum ETypeMateriel : int { MATERIEL_TABLETTE = 1, MATERIEL_BUREAU = 3 };
  static constexpr int kDPI_BASE = 160;

  // The platform of the kind with one reference; null for 3 and unknown codes.
  static CPlateforme* s_pclCreateFromType(int eType, IEnsemble* piEnsemble);
  // Reads a stored block; null for a kind without class. Throws the
  // machine's error on a block cut short (the half-read platform released).
  static CPlateforme* s_pclCreateFromBuffer(const void* p, u32 n, IEnsemble* piEnsemble);
  // size x base / dpi for any size (MulDiv: -1 when dpi is 0).
  static STTaillePlateforme s_CalculTailleEcranDPIBase(STTaillePlateforme st, int nDPI, int nBase);

  void Charge(CVJBuffer& cl, IEnsemble* piEnsemble);

  // IPlateforme
  u32 dwRelease() override { return CVJUnknown::dwRelease(); }
  int vnGetVersion() const override { return 19; }
  void vToBuffer(void*) const override {}
  int veGetTypePlateforme() const override { return m_eType; }
  bool vbVGA() const override { return true; }
  int vnGetHauteurBarreTitre() const override { return m_nHauteurBarreTitre; }
  STTaillePlateforme vstGetTailleEcran() override;
  const wchar_t* vpszGetImageCoque() const override { return m_sImageCoque.c_str(); }
  int vnGetIdPlateforme() const override { return m_nIdPlateforme; }
  void vSetIdPlateforme(int) override {}
  int veGetProcesseur() const override { return -1; }
  bool vbMenuDemarrerHaut() const override { return true; }
  bool vbMenuHaut() const override { return true; }
  int vnGetHauteurZoneSIP() const override { return 0; }
  int vnGetLargeurAscenseur() const override { return 0; }
  int vnGetNbOptionMax() const override { return 0; }
  bool vbGetRepSDKAndroid_OBSOLETE() const override { return false; }
  const wchar_t* vpszGetSplash() const override { return nullptr; }
  const wchar_t* vpszGetNom() override { return vpszGetNomEx(false); }
  void vPlateforme2PlateformeCE_OBSOLETE() override {}
  void vSetRepSDKAndroid_OBSOLETE(const wchar_t*) override {}
  int vnGetHauteurBarreSysteme() const override { return m_nHauteurBarreSysteme; }
  u32 vdwGetCouleurBarreSysteme() const override { return m_dwCouleurBarreSysteme; }
  u32 vdwGetCouleurBarreTitre() const override { return m_dwCouleurBarreTitre; }
  u32 vdwGetCouleurZoneSIP() const override { return 0; }
  void* piGetDiffObjetProjet() const override { return nullptr; }
  int vnGetDPI() const override { return m_nDPI; }
  STTaillePlateforme vstGetTailleEcran_Reelle() const override { return {m_nLargeur, m_nHauteur}; }
  u64 vqwGetId() const override { return m_qwId; }
  bool vbCompare(IPlateforme* pi) override;
  int vnGetHauteurBarreSystemeBas() const override { return 0; }
  int vnGetIDCBtnGo() const override { return 0; }
  int vnGetHauteurActionBar() const override { return 0; }
  void vSetOrientation(int n) override { m_nOrientation = n; }
  int vnGetOrientation() override { return veGetTypeMateriel() == 1 ? 2 : 1; }
  int vnGetDPIBase() const override { return kDPI_BASE; }
  const wchar_t* vpszGetNomEx(bool bBrut) override;
  bool vbEstUneTablette_OBSOLETE() override { return m_eTypeMateriel == 1; }
  int veGetTypeMateriel() override { return m_eTypeMateriel; }
  bool vbAutoriseAgencement_OBSOLETE() const override { return true; }
  bool vbGereFlagTablette() const override { return true; }
  void vGetTypePlateformeTexte(void*) const override {}
  void vGetNomCompletImage(void*) const override {}
  void* vpiGetGestionPolicePerso_Editeur() const override { return nullptr; }
  bool vbCompareStrict(IPlateforme* pi) override;
  bool vbEstPlateformePerso() override { return m_bPerso != 0; }
  IPlateforme* vpiTransformeEnPlateformePerso() override {
    m_bPerso = 1;
    dwAddRef();
    return this;
  }

  // IPlateformeModifiable: the base stores the name, the title and system
  // bars' heights and colours, the size, the shell image and the
  // resolution; the other values belong to the kinds that have them.
  void vSetVGA(bool) override {}
  void vSetHauteurBarreTitre(int n) override { m_nHauteurBarreTitre = n; }
  void vSetTailleEcran(int w, int h) override {
    m_nLargeur = w;
    m_nHauteur = h;
  }
  // Keeps the file-name part of the text when it has a directory part.
  void vSetImageCoque(const wchar_t* psz) override;
  void vSetProcesseur(int) override {}
  void vSetPositionMenuDemarrer(bool) override {}
  void vSetPositionMenu(bool) override {}
  void vSetHauteurZoneSIP(int) override {}
  void vSetLargeurAscenseur(int) override {}
  void vSetNbOptionMax(int) override {}
  void vSetNom(const wchar_t* psz) override { m_sNom = psz != nullptr ? psz : L""; }
  void vSetImageCoqueDefaut() override {}
  void vSetHauteurBarreSysteme(int n) override { m_nHauteurBarreSysteme = n; }
  void vSetCouleurBarreSysteme(u32 n) override { m_dwCouleurBarreSysteme = n; }
  void vSetCouleurBarreTitre(u32 n) override { m_dwCouleurBarreTitre = n; }
  void vSetCouleurZoneSIP(u32) override {}
  void vSetDPI(int n) override { m_nDPI = n; }
  void vSetHauteurBarreSystemeBas(int) override {}
  void vSetHauteurActionBar(int) override {}
  // What the base keeps of the described platform; the save operations
  // write nothing (no platform is written back by this library).
  virtual void _vSetTypeMateriel(int eType) { m_eTypeMateriel = eType; }
  virtual void _vSauve(CVJBuffer&) const {}
  void Sauve(CVJBuffer&) const {}
  void __ForceCoqueDefautSiVide() {}
  bool _bSetPropriete(int, const void*) { return false; }
  bool _bGetPropriete(int, void*) const { return false; }

 protected:
  explicit CPlateforme(int eType) : m_eType(eType) {}
  virtual void _vCharge(CVJBuffer&, u32) {}
  virtual bool _vbEchelle() const { return false; }
  virtual int _vnGetIDSNomDefaut() const { return 0; }
  STTaillePlateforme _stGetTailleEcranDPIBase();
  void _SetTailleEcranDPIBase(int w, int h);

 public:
  u64 m_qwId = 0;
  std::wstring m_sNom;
  std::wstring m_sNomDefaut;
  bool m_bNomDefautCharge = false;
  int m_eType;
  int m_nIdPlateforme = 0;
  int m_nHauteurBarreSysteme = 0;
  int m_nHauteurBarreTitre = 0;
  int m_nLargeur = 0;
  int m_nHauteur = 0;
  std::wstring m_sImageCoque;
  u32 m_dwCouleurBarreSysteme = 0;
  u32 m_dwCouleurBarreTitre = 0;
  int m_nLargeurBase = 0;
  int m_nHauteurBase = 0;
  int m_nDPI = 0;
  int m_nOrientation = 1;
  int m_eTypeMateriel = 0;
  u32 m_bPerso = 0;
};

class CPltWindowsMobile final : public CPlateforme {
 public:
  CPltWindowsMobile() : CPlateforme(WINDOWS_MOBILE) {}
  const wchar_t* vpszGetTypePlateformeTexte() const override { return L"Windows Mobile, CE, Pocket PC..."; }
  int vnGetNumImageTypePlatforme() const override { return 1; }
  bool vbVGA() const override { return m_bVGA != 0; }
  int veGetProcesseur() const override { return m_nProcesseur; }
  bool vbMenuDemarrerHaut() const override { return m_bMenuDemarrerHaut != 0; }
  bool vbMenuHaut() const override { return m_bMenuHaut != 0; }
  int vnGetHauteurZoneSIP() const override { return m_nHauteurSIP; }
  u32 vdwGetCouleurZoneSIP() const override { return m_dwCouleurSIP; }
  int vnGetNbOptionMax() const override { return m_nNbOptionMax; }
  int vnGetLargeurAscenseur() const override { return m_nLargeurAscenseur; }
  int vnGetHauteurBarreTitre() const override { return 0; }
  bool vbEstPlateformePerso() override { return true; }
  IPlateforme* vpiTransformeEnPlateformePerso() override {
    dwAddRef();
    return this;
  }
  const wchar_t* vpszGetSplash() const override;
  void vSetVGA(bool b) override { m_bVGA = b ? 1 : 0; }
  void vSetProcesseur(int n) override { m_nProcesseur = n; }
  void vSetPositionMenuDemarrer(bool bHaut) override { m_bMenuDemarrerHaut = bHaut ? 1 : 0; }
  void vSetPositionMenu(bool bHaut) override { m_bMenuHaut = bHaut ? 1 : 0; }
  void vSetHauteurZoneSIP(int n) override { m_nHauteurSIP = n; }
  void vSetCouleurZoneSIP(u32 n) override { m_dwCouleurSIP = n; }
  void vSetLargeurAscenseur(int n) override { m_nLargeurAscenseur = n; }
  void vSetNbOptionMax(int n) override { m_nNbOptionMax = n; }

  int m_nProcesseur = 0;
  u32 m_bMenuDemarrerHaut = 1;
  u32 m_bMenuHaut = 0;
  int m_nHauteurSIP = 26;
  u32 m_dwCouleurSIP = 0xC4CEE4;
  int m_nLargeurAscenseur = 13;
  int m_nNbOptionMax = 0;
  u32 m_bVGA = 0;

 protected:
  void _vCharge(CVJBuffer& cl, u32 nVersion) override;
};

class CPltAndroid final : public CPlateforme {
 public:
  CPltAndroid() : CPlateforme(ANDROID) {}
  const wchar_t* vpszGetTypePlateformeTexte() const override { return L"Android"; }
  int vnGetNumImageTypePlatforme() const override { return 2; }
  int vnGetLargeurAscenseur() const override { return 5; }
  int vnGetHauteurBarreSystemeBas() const override { return m_nHauteurBarreBas; }
  int vnGetHauteurActionBar() const override { return m_nHauteurActionBar; }
  void vSetTailleEcran(int w, int h) override;
  void vSetDPI(int n) override;
  void vSetHauteurBarreSystemeBas(int n) override { m_nHauteurBarreBas = n; }
  void vSetHauteurActionBar(int n) override { m_nHauteurActionBar = n; }
  // A type still unknown (-1) is computed first; t is kept only when it
  // stays unknown.
  void _vSetTypeMateriel(int eType) override;
  // The default heights of the action bar and of the bottom system bar of
  // older blocks: nothing to change.
  virtual void _vInitHauteurActionBarDefaut() {}
  virtual void _vInitHauteurActionBarSystemeBasDefaut() {}
  // The hardware type from the diagonal: 1 (tablet) from 7.0 inches.
  void _CalculeTypeMateriel();

  int m_nHauteurBarreBas = 0;
  int m_nHauteurActionBar = 0;

 protected:
  bool _vbEchelle() const override { return true; }
  void _vCharge(CVJBuffer& cl, u32 nVersion) override;
};

// Windows Phone: described and read here, but the factory makes none
// (stored blocks of kind 3 give no platform).
class CPltWindowsPhone final : public CPlateforme {
 public:
  CPltWindowsPhone() : CPlateforme(WINDOWS_PHONE) {}
  const wchar_t* vpszGetTypePlateformeTexte() const override { return L"Windows Phone"; }
  int vnGetNumImageTypePlatforme() const override { return 3; }
  int vnGetLargeurAscenseur() const override { return 5; }
  int vnGetHauteurZoneSIP() const override { return m_nHauteurSIP; }
  u32 vdwGetCouleurZoneSIP() const override { return m_dwCouleurSIP; }
  void vSetTailleEcran(int w, int h) override { _SetTailleEcranDPIBase(w, h); }
  void vSetDPI(int n) override;
  void vSetHauteurZoneSIP(int n) override { m_nHauteurSIP = n; }
  void vSetCouleurZoneSIP(u32 n) override { m_dwCouleurSIP = n; }

  int m_nHauteurSIP = 0;
  u32 m_dwCouleurSIP = 0;

 protected:
  bool _vbEchelle() const override { return true; }
  void _vCharge(CVJBuffer& cl, u32 nVersion) override;
};

class CPltAppleiOS : public CPlateforme {
 public:
  CPltAppleiOS() : CPlateforme(APPLE_IOS) {}
  const wchar_t* vpszGetTypePlateformeTexte() const override { return L"iOS"; }
  int vnGetNumImageTypePlatforme() const override { return 4; }
  int vnGetLargeurAscenseur() const override { return 5; }
  int vnGetHauteurZoneSIP() const override { return m_nHauteurSIP; }
  int vnGetHauteurActionBar() const override { return m_nHauteurActionBar; }
  bool vbGereFlagTablette() const override { return false; }
  void vSetTailleEcran(int w, int h) override { _SetTailleEcranDPIBase(w, h); }
  void vSetDPI(int n) override;
  void vSetHauteurZoneSIP(int n) override { m_nHauteurSIP = n; }
  void vSetHauteurActionBar(int n) override { m_nHauteurActionBar = n; }

  int m_nHauteurSIP = 0;
  int m_nHauteurActionBar = 40;

 protected:
  explicit CPltAppleiOS(int eType) : CPlateforme(eType) {}
  bool _vbEchelle() const override { return true; }
  void _vCharge(CVJBuffer& cl, u32 nVersion) override;
};

class CPltAppleWatch final : public CPltAppleiOS {
 public:
  CPltAppleWatch() : CPltAppleiOS(APPLE_WATCH) {}
  bool vbEstPlateformePerso() override { return false; }
};

class CPltWinRT final : public CPlateforme {
 public:
  CPltWinRT() : CPlateforme(WINRT) {
    m_dwCouleurBarreSysteme = 0x141414;
    m_nDPI = 160;
  }
  const wchar_t* vpszGetTypePlateformeTexte() const override { return L"Windows 10"; }
  int vnGetNumImageTypePlatforme() const override { return 5; }
  int vnGetLargeurAscenseur() const override { return 17; }
  int vnGetHauteurZoneSIP() const override { return m_nHauteurSIP; }
  u32 vdwGetCouleurZoneSIP() const override { return m_dwCouleurSIP; }
  void vSetTailleEcran(int w, int h) override { _SetTailleEcranDPIBase(w, h); }
  void vSetDPI(int n) override;
  void vSetHauteurZoneSIP(int n) override { m_nHauteurSIP = n; }
  void vSetCouleurZoneSIP(u32 n) override { m_dwCouleurSIP = n; }

  u32 m_nValeurGardee = 5;
  int m_nHauteurSIP = 56;
  u32 m_dwCouleurSIP = 0x141414;

 protected:
  bool _vbEchelle() const override { return true; }
  void _vCharge(CVJBuffer& cl, u32 nVersion) override;
};

class CPltWindowsDesktop final : public CPlateforme {
 public:
  CPltWindowsDesktop() : CPlateforme(WINDOWS_DESKTOP) { m_eTypeMateriel = MATERIEL_BUREAU; }
  const wchar_t* vpszGetTypePlateformeTexte() const override { return L"Windows (Desktop)"; }
  int vnGetNumImageTypePlatforme() const override { return 1; }
  bool vbVGA() const override { return false; }
  bool vbEstPlateformePerso() override { return false; }
};

}  // namespace vj
