/*
 * Owns one link between an embedding object and its binding source, and passes binding operations
 * on to it. The set-up calls and the link path of the rename create the link when it is missing;
 * the transfer and notification forwarders use it only if it is already there. All of them share
 * piLiaison, which is cleared before the link is released, so a call coming back in during that
 * release finds no link.
 */
#include "vm/objects/CObjetCible.h"

#include "vm/objects/CLiaisonCible.h"

#include "include/IGlobalFactory.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {
// Above this version the global factory renames binding sources itself.
constexpr int kVERSION_FACTORY_RENOMME = 2;
}  // namespace

CObjetCible::~CObjetCible() {
  // The pointer is moved to a local and the member cleared first, so the release below cannot be
  // repeated through this object.
  ILiaisonCible* pi = piLiaison;
  piLiaison = nullptr;
  if (pi == nullptr) return;
  // The machine's link holds a reference on this target: ending here, the
  // target must not be called back by the link's end.
  if (auto* pcl = dynamic_cast<CLiaisonCible*>(pi)) pcl->OublieCible();
  // Comes after OublieCible, because this release may be the one that ends the link. A link of
  // another class gets no such call and is only released.
  pi->vRelease();
}

// A failed attempt leaves piLiaison null, so the next call tries again; once made, the same link
// is returned. The pointer carries no extra reference, and callers must not release it.
ILiaisonCible* CObjetCible::_piCreeLiaisonCible() {
  if (piLiaison == nullptr) {
    if (IGlobalFactory* pi = CInformationDLL::ms_piGlobalFactory) piLiaison = pi->vpiCreeLiaisonCible(this);
  }
  return piLiaison;
}

bool CObjetCible::bSetLiaisonSource(const wchar_t* pszSource, CXError* pclErreur) {
  ILiaisonCible* pi = _piCreeLiaisonCible();
  // Without a link the answer is false and pclErreur is left untouched, unlike the forwarders,
  // which answer true.
  return pi != nullptr && pi->vbSetLiaisonSource(pszSource, bEtatLiaison, pclErreur);
}

bool CObjetCible::bSetLiaisonRubrique(IObjetBase* piObjet, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                      CXError* pclErreur) {
  ILiaisonCible* pi = _piCreeLiaisonCible();
  return pi != nullptr && pi->vbSetLiaisonRubrique(piObjet, pszFichier, pszRubrique, bEtatLiaison, pclErreur);
}

// Calling it again does nothing. Afterwards the forwarders answer true without acting, and the
// next set-up call makes a fresh link.
void CObjetCible::SupprimeLiaison() {
  ILiaisonCible* pi = piLiaison;
  if (pi == nullptr) return;
  piLiaison = nullptr;
  // The link is told to undo the binding while the reference is still held; after vRelease the
  // pointer may no longer be valid.
  pi->vSupprimeLiaison();
  pi->vRelease();
}

void CObjetCible::RenommeLiaisonSource(CTString* pclResultat, const wchar_t* pszSource, const wchar_t* pszAncien,
                                       const wchar_t* pszNouveau) {
  IGlobalFactory* piFabrique = CInformationDLL::ms_piGlobalFactory;
  // The test is strict: version 3 takes the factory path, while version 2 still goes through the
  // link.
  if (piFabrique != nullptr && piFabrique->vnGetVersionIGlobalFactory() > kVERSION_FACTORY_RENOMME) {
    const CXYString<wchar_t> cs = piFabrique->vcsRenommeLiaisonSource(pszSource, pszAncien, pszNouveau);
    // The text belongs to cs, which lives until the end of this block, so it is handed over before
    // the return. With a null pclResultat the rename still runs and its text is dropped.
    if (pclResultat != nullptr) *pclResultat = cs.pszGet();
    return;
  }
  // Renaming by this path can create a link that then stays with the target. If none can be made,
  // pclResultat keeps what it held.
  ILiaisonCible* pi = _piCreeLiaisonCible();
  if (pi == nullptr) return;
  const CXYString<wchar_t> cs = pi->vcsRenommeLiaisonSource(pszSource, pszAncien, pszNouveau);
  if (pclResultat != nullptr) *pclResultat = cs.pszGet();
}

// Each forwarder: the link's operation of the same name, true without a link.
#define VJ_RELAIS(nom, signature, arguments) \
  bool CObjetCible::nom signature {          \
    return piLiaison == nullptr || piLiaison->v##nom arguments; \
  }

// The first line expands to a call of vbSourceVersCible(e, n), the v being pasted in front of the
// name. The null test comes first in the ||, so a missing link is neither created nor called. True
// therefore does not prove that a transfer took place: bGetValeurSource without a link answers
// true and leaves the CAny as it was.
VJ_RELAIS(bSourceVersCible, (CXError* e, int n), (e, n))
VJ_RELAIS(bSourceVersCibleObjet, (IObjetBase* s, IObjetBase* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bSourceVersCibleObjetOBJ, (IObjetBase* s, IObjetAPCodeOBJ* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bSourceVersCibleObjetPAGE, (IObjetBase* s, IObjetAPCodePage* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bSourceVersCibleObjetETAT, (IObjetBase* s, IObjetAPCodeETA* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bSourceVersCibleIndice, (int i, CXError* e, int n), (i, e, n))
VJ_RELAIS(bSourceVersCibleIndiceOBJ, (int i, IObjetAPCodeOBJ* p, CXError* e, int n), (i, p, e, n))
VJ_RELAIS(bSourceVersCibleIndicePAGE, (int i, IObjetAPCodePage* p, CXError* e, int n), (i, p, e, n))
VJ_RELAIS(bSourceVersCibleIndiceETAT, (int i, IObjetAPCodeETA* p, CXError* e, int n), (i, p, e, n))
VJ_RELAIS(bGetValeurSource, (CAny* v, CXError* e, int n), (v, e, n))
VJ_RELAIS(bGetValeurSourceObjet, (IObjetBase* p, CAny* v, CXError* e, int n), (p, v, e, n))
VJ_RELAIS(bGetValeurSourceIndice, (int i, CAny* v, CXError* e, int n), (i, v, e, n))
VJ_RELAIS(bCibleVersSource, (CXError* e, int n), (e, n))
VJ_RELAIS(bCibleVersSourceObjet, (IObjetBase* s, IObjetBase* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bCibleVersSourceObjetOBJ, (IObjetBase* s, IObjetAPCodeOBJ* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bCibleVersSourceObjetPAGE, (IObjetBase* s, IObjetAPCodePage* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bCibleVersSourceObjetETAT, (IObjetBase* s, IObjetAPCodeETA* p, CXError* e, int n), (s, p, e, n))
VJ_RELAIS(bCibleVersSourceIndice, (int i, CXError* e, int n), (i, e, n))
VJ_RELAIS(bCibleVersSourceIndiceOBJ, (int i, IObjetAPCodeOBJ* p, CXError* e, int n), (i, p, e, n))
VJ_RELAIS(bCibleVersSourceIndicePAGE, (int i, IObjetAPCodePage* p, CXError* e, int n), (i, p, e, n))
VJ_RELAIS(bCibleVersSourceIndiceETAT, (int i, IObjetAPCodeETA* p, CXError* e, int n), (i, p, e, n))
VJ_RELAIS(bSetValeurSource, (const CAny* v, CXError* e, int n), (v, e, n))
VJ_RELAIS(bSetValeurSourceObjet, (IObjetBase* p, const CAny* v, CXError* e, int n), (p, v, e, n))
VJ_RELAIS(bSetValeurSourceIndice, (int i, const CAny* v, CXError* e, int n), (i, v, e, n))
VJ_RELAIS(bNotifieModification, (int a, int b, CXError* e), (a, b, e))
VJ_RELAIS(bNotifieModificationObjet, (IObjetBase* p, int a, int b, CXError* e), (p, a, b, e))
VJ_RELAIS(bNotifieModificationObjetOBJ, (IObjetAPCodeOBJ* p, int a, int b, CXError* e), (p, a, b, e))
VJ_RELAIS(bNotifieModificationObjetPAGE, (IObjetAPCodePage* p, int a, int b, CXError* e), (p, a, b, e))
VJ_RELAIS(bNotifieModificationObjetETAT, (IObjetAPCodeETA* p, int a, int b, CXError* e), (p, a, b, e))

#undef VJ_RELAIS

}  // namespace vj
