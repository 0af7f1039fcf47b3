// CObjetCadre: the machine's border type ("+:000:0:VM:Cadre"), the frame of
// a drawn shape: a colour, a line thickness, a line type, the edges drawn
// and a corner rounding.
//
// A border either keeps its values itself (detached) or stands for four
// line objects (top, left, bottom, right) and four corner objects (top
// left, top right, bottom left, bottom right) of the drawing component
// (include/IDessinCadre.h). Attached, a read asks the four lines or corners
// and gives one value only when they agree, else a sentinel (colour
// 0xFBADC0DE, thickness and rounding -1.0, line type -1); a write keeps the
// value and writes it to all four. A colour of 0xFBADC0DE is kept but never
// written to the lines. Every setter calls vNotifieModification last.
//
// The lines count as attached while the gate holds (first gate word 1,
// second at least 1) and all four exist; the corners likewise. Every line
// and corner held is released at destruction, attached or not.
//
// Reference counted (CObjetComposante); values are not locked (the machine
// serialises access to component objects).
#pragma once

#include "include/IDessinCadre.h"
#include "vm/objects/CObjetComposante.h"

namespace vj {

class CCtxInfo;
class CXError;
class ITypeDescription;

// The empty interface class the border derives from first (no slot).
class CClasseVideInterface2 {};

class CObjetCadre final : public CClasseVideInterface2, public CObjetComposante {
 public:
  static constexpr unsigned int kCOULEUR_INDEFINIE = 0xFBADC0DEu;
  static constexpr double kVALEUR_INDEFINIE = -1.0;
  static constexpr int kTYPE_INDEFINI = -1;
  static constexpr const wchar_t* kID_TRAIT = L"+:061:5:DES:Trait";
  static constexpr const wchar_t* kID_COIN = L"+:061:6:DES:Coin";
  enum { HAUT = 0, GAUCHE = 1, BAS = 2, DROITE = 3 };
  enum { HAUT_GAUCHE = 0, HAUT_DROITE = 1, BAS_GAUCHE = 2, BAS_DROITE = 3 };

  // Detached: no line, no corner, reset.
  CObjetCadre();
  // A border with its lines and corners asked of the calling machine (none
  // when the context gives no machine or the drawing component is missing).
  static CObjetCadre* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);

  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  unsigned int GetCouleur(CCtxInfo* pclCtx, CXError* pclErreur);
  void SetCouleur(CCtxInfo* pclCtx, CXError* pclErreur, unsigned int nCouleur);
  double GetEpaisseur(CCtxInfo* pclCtx, CXError* pclErreur);
  void SetEpaisseur(CCtxInfo* pclCtx, CXError* pclErreur, double d);
  int GetTypeTrait(CCtxInfo* pclCtx, CXError* pclErreur);
  void SetTypeTrait(CCtxInfo* pclCtx, CXError* pclErreur, int n);
  double GetArrondi(CCtxInfo* pclCtx, CXError* pclErreur);
  void SetArrondi(CCtxInfo* pclCtx, CXError* pclErreur, double d);
  double GetArrondiLargeur();
  void SetArrondiLargeur(double d);
  double GetArrondiHauteur();
  void SetArrondiHauteur(double d);
  // The edges word, read and written directly by the class's stubs.
  int& nBords() { return m_nBords; }

  // The element's component object with a reference added, or null.
  IObjetComposante* GetObjetTrait(int nTrait, CCtxInfo* pclCtx, CXError* pclErreur);
  IObjetComposante* GetObjetCoin(int nCoin, CCtxInfo* pclCtx, CXError* pclErreur);
  IObjetComposante* GetObjetTraitHaut(CCtxInfo* c, CXError* e) { return GetObjetTrait(HAUT, c, e); }
  IObjetComposante* GetObjetTraitGauche(CCtxInfo* c, CXError* e) { return GetObjetTrait(GAUCHE, c, e); }
  IObjetComposante* GetObjetTraitBas(CCtxInfo* c, CXError* e) { return GetObjetTrait(BAS, c, e); }
  IObjetComposante* GetObjetTraitDroite(CCtxInfo* c, CXError* e) { return GetObjetTrait(DROITE, c, e); }
  IObjetComposante* GetObjetCoinHautGauche(CCtxInfo* c, CXError* e) { return GetObjetCoin(HAUT_GAUCHE, c, e); }
  IObjetComposante* GetObjetCoinHautDroite(CCtxInfo* c, CXError* e) { return GetObjetCoin(HAUT_DROITE, c, e); }
  IObjetComposante* GetObjetCoinBasGauche(CCtxInfo* c, CXError* e) { return GetObjetCoin(BAS_GAUCHE, c, e); }
  IObjetComposante* GetObjetCoinBasDroite(CCtxInfo* c, CXError* e) { return GetObjetCoin(BAS_DROITE, c, e); }

  // Assignment from another border.
  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, CObjetCadre* pclSource);
  CObjetCadre& operator=(const CObjetCadre& cl);

  bool bTraitsAttaches() const;
  bool bCoinsAttaches() const;

  // ---- The component object.
  virtual void vNotifieModification() {}
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  // The class's type description, kept when the class is declared.
  static inline ITypeDescription* ms_piType = nullptr;
  void* vpGetObjetC() override { return this; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetCadre); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;

  // ---- Per-element helpers: a null element gives the sentinel or does nothing.
  // The colour object of a line (none for no line).
  static ICouleurDessin* piGetCouleur(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur);
  static unsigned int nGetCouleurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur);
  static void SetCouleurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur, unsigned int n);
  static double dGetEpaisseurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur);
  static void SetEpaisseurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur, double d);
  static int eGetTypeTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur);
  static void SetTypTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur, int n);
  static double dGetArrondiLargeurCoin(ICoinDessin* pi);
  static void SetArrondiLargeurCoin(ICoinDessin* pi, double d);
  static double dGetArrondiHauteurCoin(ICoinDessin* pi);
  static void SetArrondiHauteurCoin(ICoinDessin* pi, double d);
  // An element (line or corner, through its component object): reset with
  // no context and no error; copied from the matching element of another
  // border; released (its component object) and forgotten.
  template <class I>
  static void RazProprieteDINO(I* pi) {
    if (pi != nullptr) pi->vRAZ(nullptr, nullptr);
  }
  template <class I>
  static void CopieProprieteDino(I* pi, I* piSource) {
    IObjetComposante* piCible = pi != nullptr ? pi->vpiGetObjetComposante() : nullptr;
    if (piCible != nullptr && piSource != nullptr) piCible->vCopie(nullptr, nullptr, piSource->vpiGetObjetComposante());
  }
  template <class I>
  static void LibereProprieteDino(I*& pi) {
    if (pi == nullptr) return;
    if (IObjetComposante* piObjet = pi->vpiGetObjetComposante()) piObjet->vRelease();
    pi = nullptr;
  }

 private:
  ~CObjetCadre() override;
  void __RAZ();
  template <class I>
  static I* __piCreeElement(CCtxInfo* pclCtx, const wchar_t* pszID, CObjetCadre* pclCadre);

  unsigned int m_nCouleur = 0;
  double m_dEpaisseur = 0.0;
  int m_nTypeTrait = 1;
  int m_nBords = 15;
  double m_dArrondiLargeur = 0.0;
  double m_dArrondiHauteur = 0.0;
  int m_nPorte1 = 1;  // the gate: attached while the first is 1 and the second at least 1
  int m_nPorte2 = 1;
  ITraitDessin* m_tabTrait[4] = {};
  ICoinDessin* m_tabCoin[4] = {};
};

}  // namespace vj
