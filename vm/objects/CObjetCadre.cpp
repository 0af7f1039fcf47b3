/*
 * Creates a border's elements through the machine and routes colour, thickness, line type and
 * rounding either to the kept fields or to those elements. Getters test attachment first, then
 * compare the elements through static helpers; setters store the field before writing outward.
 * Lines and corners are tested apart, so one group can be attached while the other answers from
 * its fields. The creation references taken in __piCreeElement are held by the tables until the
 * destructor gives them back.
 */
#include "vm/objects/CObjetCadre.h"

#include "include/IVM.h"
#include "include/CCtxInfo.h"

namespace vj {

// Returns the element's interface, while the reference kept is the one that came with its
// component object. Every failure gives null, which leaves a hole in the caller's table, and one
// hole keeps that whole group detached.
template <class I>
I* CObjetCadre::__piCreeElement(CCtxInfo* pclCtx, const wchar_t* pszID, CObjetCadre* pclCadre) {
  IVM* piVM = pclCtx != nullptr ? pclCtx->piGetVM() : nullptr;
  if (piVM == nullptr) return nullptr;
  IObjetComposante* piObjet = piVM->vpiCreeObjetComposanteParID(pszID, nullptr);
  if (piObjet == nullptr) return nullptr;
  I* pi = static_cast<I*>(piObjet->vpGetInterfaceC());
  if (pi == nullptr) {
    // The object exists but offers no interface, and nothing else will hold its pointer: without
    // this release it would leak.
    piObjet->vRelease();
    return nullptr;
  }
  // An element whose interface reports a version below 2 is kept all the same, but is not told
  // which border it belongs to.
  if (pi->vnGetVersion() >= 2) pi->vAttacheCadre(pclCadre);
  return pi;
}

// The tables are still empty here, so neither group counts as attached and the reset touches only
// the fields.
CObjetCadre::CObjetCadre() { __RAZ(); }

CObjetCadre* CObjetCadre::s_pclCreeObjet(CCtxInfo* pclCtx, CXError*) {
  auto* pcl = new CObjetCadre();
  for (ITraitDessin*& pi : pcl->m_tabTrait) pi = __piCreeElement<ITraitDessin>(pclCtx, kID_TRAIT, pcl);
  for (ICoinDessin*& pi : pcl->m_tabCoin) pi = __piCreeElement<ICoinDessin>(pclCtx, kID_COIN, pcl);
  // The constructor's reset ran before the elements existed; this one also reaches the lines or
  // corners of a complete group.
  pcl->__RAZ();
  return pcl;
}

CObjetCadre::~CObjetCadre() {
  // Every element held goes, also those of a border that could not get all
  // four (which never counted as attached).
  for (ITraitDessin*& pi : m_tabTrait) LibereProprieteDino(pi);
  for (ICoinDessin*& pi : m_tabCoin) LibereProprieteDino(pi);
}

// Worked out on each call, with nothing cached: with both gate words at 1 but the bottom line
// null, the answer is false and the line getters fall back to the fields.
bool CObjetCadre::bTraitsAttaches() const {
  if (m_nPorte1 != 1 || m_nPorte2 < 1) return false;
  for (ITraitDessin* pi : m_tabTrait) {
    if (pi == nullptr) return false;
  }
  return true;
}

bool CObjetCadre::bCoinsAttaches() const {
  if (m_nPorte1 != 1 || m_nPorte2 < 1) return false;
  for (ICoinDessin* pi : m_tabCoin) {
    if (pi == nullptr) return false;
  }
  return true;
}

void CObjetCadre::__RAZ() {
  m_nCouleur = 0;
  m_dEpaisseur = 0.0;
  m_nTypeTrait = 1;
  m_nBords = 15;
  m_dArrondiLargeur = 0.0;
  m_dArrondiHauteur = 0.0;
  // Attached elements get their own vRAZ rather than the field values set above, so what they read
  // afterwards is their own default.
  if (bTraitsAttaches()) {
    for (ITraitDessin* pi : m_tabTrait) RazProprieteDINO(pi);
  }
  if (bCoinsAttaches()) {
    for (ICoinDessin* pi : m_tabCoin) RazProprieteDINO(pi);
  }
}

void CObjetCadre::RAZObjet(CCtxInfo*, CXError*) { __RAZ(); }

// ---- Per-element helpers.

ICouleurDessin* CObjetCadre::piGetCouleur(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return pi != nullptr ? pi->vpiGetCouleur(pclCtx, pclErreur) : nullptr;
}
// A missing line and a line without a colour object both end in the sentinel.
unsigned int CObjetCadre::nGetCouleurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur) {
  ICouleurDessin* piCouleur = piGetCouleur(pi, pclCtx, pclErreur);
  return piCouleur != nullptr ? piCouleur->vnGetCouleur(pclCtx, pclErreur) : kCOULEUR_INDEFINIE;
}
void CObjetCadre::SetCouleurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur, unsigned int n) {
  if (ICouleurDessin* piCouleur = piGetCouleur(pi, pclCtx, pclErreur)) piCouleur->vSetCouleur(pclCtx, pclErreur, n);
}
double CObjetCadre::dGetEpaisseurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return pi != nullptr ? pi->vdGetEpaisseur(pclCtx, pclErreur) : kVALEUR_INDEFINIE;
}
void CObjetCadre::SetEpaisseurTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur, double d) {
  if (pi != nullptr) pi->vSetEpaisseur(pclCtx, pclErreur, d);
}
int CObjetCadre::eGetTypeTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur) {
  return pi != nullptr ? pi->vnGetTypeTrait(pclCtx, pclErreur) : kTYPE_INDEFINI;
}
void CObjetCadre::SetTypTrait(ITraitDessin* pi, CCtxInfo* pclCtx, CXError* pclErreur, int n) {
  if (pi != nullptr) pi->vSetTypeTrait(pclCtx, pclErreur, n);
}
double CObjetCadre::dGetArrondiLargeurCoin(ICoinDessin* pi) {
  return pi != nullptr ? pi->vdGetArrondiLargeur(nullptr, nullptr) : kVALEUR_INDEFINIE;
}
void CObjetCadre::SetArrondiLargeurCoin(ICoinDessin* pi, double d) {
  if (pi != nullptr) pi->vSetArrondiLargeur(nullptr, nullptr, d);
}
double CObjetCadre::dGetArrondiHauteurCoin(ICoinDessin* pi) {
  return pi != nullptr ? pi->vdGetArrondiHauteur(nullptr, nullptr) : kVALEUR_INDEFINIE;
}
void CObjetCadre::SetArrondiHauteurCoin(ICoinDessin* pi, double d) {
  if (pi != nullptr) pi->vSetArrondiHauteur(nullptr, nullptr, d);
}

// ---- Values.

unsigned int CObjetCadre::GetCouleur(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (!bTraitsAttaches()) return m_nCouleur;
  // The top line is the reference and the loop compares the other three with it. With top and left
  // at 0x0000FF and bottom at 0, the loop stops at the bottom line and answers the sentinel.
  const unsigned int n = nGetCouleurTrait(m_tabTrait[HAUT], pclCtx, pclErreur);
  for (int i = GAUCHE; i <= DROITE; ++i) {
    if (nGetCouleurTrait(m_tabTrait[i], pclCtx, pclErreur) != n) return kCOULEUR_INDEFINIE;
  }
  return n;
}

void CObjetCadre::SetCouleur(CCtxInfo* pclCtx, CXError* pclErreur, unsigned int nCouleur) {
  m_nCouleur = nCouleur;
  // Lines that differ read as the sentinel, and assignment may pass that reading on to here;
  // writing it out would replace real line colours with a marker.
  if (nCouleur != kCOULEUR_INDEFINIE && bTraitsAttaches()) {
    for (ITraitDessin* pi : m_tabTrait) SetCouleurTrait(pi, pclCtx, pclErreur, nCouleur);
  }
  vNotifieModification();
}

double CObjetCadre::GetEpaisseur(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (!bTraitsAttaches()) return m_dEpaisseur;
  // The comparison is exact, without tolerance: 1.0, 1.0, 1.0 and 2.0 give -1.0. Values written by
  // SetEpaisseur come from one double.
  const double d = dGetEpaisseurTrait(m_tabTrait[HAUT], pclCtx, pclErreur);
  for (int i = GAUCHE; i <= DROITE; ++i) {
    if (dGetEpaisseurTrait(m_tabTrait[i], pclCtx, pclErreur) != d) return kVALEUR_INDEFINIE;
  }
  return d;
}

void CObjetCadre::SetEpaisseur(CCtxInfo* pclCtx, CXError* pclErreur, double d) {
  m_dEpaisseur = d;
  if (bTraitsAttaches()) {
    for (ITraitDessin* pi : m_tabTrait) SetEpaisseurTrait(pi, pclCtx, pclErreur, d);
  }
  vNotifieModification();
}

int CObjetCadre::GetTypeTrait(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (!bTraitsAttaches()) return m_nTypeTrait;
  const int n = eGetTypeTrait(m_tabTrait[HAUT], pclCtx, pclErreur);
  for (int i = GAUCHE; i <= DROITE; ++i) {
    if (eGetTypeTrait(m_tabTrait[i], pclCtx, pclErreur) != n) return kTYPE_INDEFINI;
  }
  return n;
}

void CObjetCadre::SetTypeTrait(CCtxInfo* pclCtx, CXError* pclErreur, int n) {
  m_nTypeTrait = n;
  if (bTraitsAttaches()) {
    for (ITraitDessin* pi : m_tabTrait) SetTypTrait(pi, pclCtx, pclErreur, n);
  }
  vNotifieModification();
}

double CObjetCadre::GetArrondiLargeur() {
  if (!bCoinsAttaches()) return m_dArrondiLargeur;
  const double d = dGetArrondiLargeurCoin(m_tabCoin[HAUT_GAUCHE]);
  for (int i = HAUT_DROITE; i <= BAS_DROITE; ++i) {
    if (dGetArrondiLargeurCoin(m_tabCoin[i]) != d) return kVALEUR_INDEFINIE;
  }
  return d;
}

double CObjetCadre::GetArrondiHauteur() {
  if (!bCoinsAttaches()) return m_dArrondiHauteur;
  const double d = dGetArrondiHauteurCoin(m_tabCoin[HAUT_GAUCHE]);
  for (int i = HAUT_DROITE; i <= BAS_DROITE; ++i) {
    if (dGetArrondiHauteurCoin(m_tabCoin[i]) != d) return kVALEUR_INDEFINIE;
  }
  return d;
}

void CObjetCadre::SetArrondiLargeur(double d) {
  m_dArrondiLargeur = d;
  if (bCoinsAttaches()) {
    for (ICoinDessin* pi : m_tabCoin) SetArrondiLargeurCoin(pi, d);
  }
  vNotifieModification();
}

void CObjetCadre::SetArrondiHauteur(double d) {
  m_dArrondiHauteur = d;
  if (bCoinsAttaches()) {
    for (ICoinDessin* pi : m_tabCoin) SetArrondiHauteurCoin(pi, d);
  }
  vNotifieModification();
}

double CObjetCadre::GetArrondi(CCtxInfo*, CXError*) {
  // Detached, only the width answers and the height is not looked at. Attached, width 4.0 with
  // height 6.0 gives -1.0.
  if (!bCoinsAttaches()) return m_dArrondiLargeur;
  const double dLargeur = GetArrondiLargeur();
  return dLargeur == GetArrondiHauteur() ? dLargeur : kVALEUR_INDEFINIE;
}

void CObjetCadre::SetArrondi(CCtxInfo*, CXError*, double d) {
  // Each call notifies by itself, so an override of vNotifieModification runs twice, the first
  // time with the new width and the old height.
  SetArrondiLargeur(d);
  SetArrondiHauteur(d);
}

IObjetComposante* CObjetCadre::GetObjetTrait(int nTrait, CCtxInfo*, CXError*) {
  // The range is tested before the table is indexed, so a number outside 0 to 3 gives null.
  if (nTrait < HAUT || nTrait > DROITE || m_tabTrait[nTrait] == nullptr) return nullptr;
  IObjetComposante* pi = m_tabTrait[nTrait]->vpiGetObjetComposante();
  // The border keeps its own reference; this one is the caller's to release.
  if (pi != nullptr) pi->vAddRef();
  return pi;
}

IObjetComposante* CObjetCadre::GetObjetCoin(int nCoin, CCtxInfo*, CXError*) {
  if (nCoin < HAUT_GAUCHE || nCoin > BAS_DROITE || m_tabCoin[nCoin] == nullptr) return nullptr;
  IObjetComposante* pi = m_tabCoin[nCoin]->vpiGetObjetComposante();
  if (pi != nullptr) pi->vAddRef();
  return pi;
}

// ---- Assignment.

CObjetCadre& CObjetCadre::operator=(const CObjetCadre& clConst) {
  if (&clConst == this) return *this;
  auto& cl = const_cast<CObjetCadre&>(clConst);  // reading an attached border asks its elements
  // A group is copied element by element only when it is attached on both sides, and this is
  // settled before anything is written.
  const bool bTraits = bTraitsAttaches() && cl.bTraitsAttaches();
  const bool bCoins = bCoinsAttaches() && cl.bCoinsAttaches();
  // 1.
  if (bTraits || bCoins) {
    // The source's fields are read directly, since its getters would answer from its elements;
    // step 3 then copies the elements themselves.
    m_nCouleur = cl.m_nCouleur;
    m_dEpaisseur = cl.m_dEpaisseur;
    m_nTypeTrait = cl.m_nTypeTrait;
    m_nBords = cl.m_nBords;
    m_dArrondiLargeur = cl.m_dArrondiLargeur;
    m_dArrondiHauteur = cl.m_dArrondiHauteur;
  } else {
    // 2.
    SetCouleur(nullptr, nullptr, cl.GetCouleur(nullptr, nullptr));
    // With no group attached on both sides, the getters and setters translate between fields and
    // elements: a detached source of thickness 2.0 writes 2.0 to each line of an attached target.
    SetEpaisseur(nullptr, nullptr, cl.GetEpaisseur(nullptr, nullptr));
    SetTypeTrait(nullptr, nullptr, cl.GetTypeTrait(nullptr, nullptr));
    m_nBords = cl.m_nBords;
    // The edges word has no setter of its own, so its change is notified here.
    vNotifieModification();
    SetArrondiLargeur(cl.GetArrondiLargeur());
    SetArrondiHauteur(cl.GetArrondiHauteur());
  }
  // 3.
  if (bTraits) {
    for (int i = HAUT; i <= DROITE; ++i) CopieProprieteDino(m_tabTrait[i], cl.m_tabTrait[i]);
  }
  if (bCoins) {
    for (int i = HAUT_GAUCHE; i <= BAS_DROITE; ++i) CopieProprieteDino(m_tabCoin[i], cl.m_tabCoin[i]);
  }
  return *this;
}

void CObjetCadre::CopieObjet(CCtxInfo*, CXError*, CObjetCadre* pclSource) {
  if (pclSource != nullptr) *this = *pclSource;
}

void CObjetCadre::vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) {
  if (piSource == nullptr) return;
  // The cast from void* checks nothing: the source must be a CObjetCadre, whose vpGetObjetC
  // returns exactly this pointer type.
  CopieObjet(pclCtx, pclErreur, static_cast<CObjetCadre*>(piSource->vpGetObjetC()));
}

}  // namespace vj
