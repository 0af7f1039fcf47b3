// What property objects and interface objects ask of their machine: the
// code's text compatibility, the calls of class property accessors, and the
// machine's own link of the property calls to interface objects of the
// user-interface component, with the value objects that stand for those
// objects.
#include "include/IObjetAPCode.h"
#include "include/IObjetAPCodeETA.h"
#include "include/IObjetAPCodeOBJ.h"
#include "include/IObjetBase.h"
#include "include/IInterfaceObjetIHM.h"
#include "util/any/CAny.h"
#include "util/module/CObjetComposanteBase.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteElement.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CProprieteChamp.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

namespace {


}  // namespace

// Answers which string mode the machine runs in, and carries property calls and value objects over
// to interface objects. The mode is looked up by priority, from the forced setting down to plain
// Unicode, and the other mode queries derive from that lookup. The static property calls check the
// request, choose a route by object family and return a status; the virtual ones only forward to
// them. Interfaces obtained to read a handle or a direct property are released before returning,
// while those used to create a value object are handed on.
const CCompatAnsiUnicode& CVM::__clCompatEnVigueur() const {
  if (m_clCompatAnsiUnicodeForce.nGetType() != 0) return m_clCompatAnsiUnicodeForce;
  // The running treatment's setting counts only on the machine's own thread; a query from another
  // thread moves on to the machine's default and then to the element's setting.
  if (m_pclThread == CThread::s_pclGetThreadCourant() && m_pclCodeExec != nullptr &&
      m_pclCodeExec->m_pclTraitement != nullptr) {
    return m_pclCodeExec->m_pclTraitement->clGetCompat();
  }
  // Type 0 stands for no setting, as with the forced one above, so a default of type 0 lets the
  // element's setting through.
  if (m_clCompatAnsiUnicodeDefaut.nGetType() != 0) return m_clCompatAnsiUnicodeDefaut;
  if (m_pclContexteElement != nullptr && m_pclContexteElement->m_pclCompatObjet != nullptr) {
    return *m_pclContexteElement->m_pclCompatObjet;
  }
  return CCompatAnsiUnicode::Unicode;
}

void CVM::vGetCompatAnsiUnicode(CCompatAnsiUnicode& clCompat) { clCompat = __clCompatEnVigueur(); }

int CVM::veGetCompatAnsiUnicode() { return __nModeCompatEnVigueur(); }

// The mode is the type of the setting, whereas vnGetOptionCompatible gives its version.
int CVM::__nModeCompatEnVigueur() const { return static_cast<int>(__clCompatEnVigueur().nGetType()); }

// Changes the default only: a forced setting, or that of the treatment running on this thread,
// still comes first.
void CVM::vSetCompatAnsiUnicode(const CCompatAnsiUnicode& clCompat) { m_clCompatAnsiUnicodeDefaut = clCompat; }

int CVM::vnGetOptionCompatible() {
  CCompatAnsiUnicode cl;
  vGetCompatAnsiUnicode(cl);
  return static_cast<int>(cl.nGetVersion());
}

bool CVM::vbCompatibleAnsi16() {
  const int e = veGetCompatAnsiUnicode();
  return e == 1 || e == 2;
}

bool CVM::vbCompatibleAlgo16() { return vbCompatibleAnsi16(); }

bool CVM::vbInterditModificationDynamiqueIHM(CXError*) { return false; }


// ---- Property calls ---------------------------------------------------------------------------------

namespace {

// The handle of a window object for the component's object interface.
void* pGetHandle(IObjetAPCode* piObjet) {
  IObjetAPCodeOBJ* pi = piObjet->vpiGetObjetOBJ();
  if (pi == nullptr) return nullptr;
  void* h = pi->vpGetHandle();
  // The interface came with a reference of its own, given back once the handle has been read.
  pi->vRelease();
  return h;
}

int nStatut(bool b) { return b ? CProprieteChampCommun::kSTATUT_OK : CProprieteChampCommun::kSTATUT_REFUS; }

}  // namespace

int CVM::s_eAppelleGetterProprieteChamp(CProprieteChamp& clAppel) {
  if (clAppel.m_piObjet == nullptr || clAppel.m_pclValeur == nullptr) return CProprieteChampCommun::kSTATUT_REFUS;
  switch (clAppel.m_eFamille) {
    // This family answers through the object itself; the window family below needs both the
    // user-interface component and a handle.
    case IObjetAPCode::FAMILLE_ETAT:
      return nStatut(clAppel.m_piObjet->vbGetPropriete(clAppel.m_nPropriete, *clAppel.m_pclValeur));
    case IObjetAPCode::FAMILLE_FENETRE: {
      IInterfaceObjetIHM* pi = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
      void* h = pGetHandle(clAppel.m_piObjet);
      // The test runs left to right, so the component is called only when it exists and a handle
      // was found; otherwise the status is REFUS.
      return nStatut(pi != nullptr && h != nullptr &&
                     pi->vbGetProprieteChamp(h, clAppel.m_nPropriete, *clAppel.m_pclValeur));
    }
    default:
      // An unhandled family has its own status, which lets a caller tell it from a property that
      // was refused.
      return CProprieteChampCommun::kSTATUT_FAMILLE;
  }
}

int CVM::s_eAppelleSetterProprieteChamp(CProprieteChamp& clAppel) {
  if (clAppel.m_piObjet == nullptr || clAppel.m_pclValeur == nullptr) return CProprieteChampCommun::kSTATUT_REFUS;
  switch (clAppel.m_eFamille) {
    case IObjetAPCode::FAMILLE_ETAT:
      return nStatut(clAppel.m_piObjet->vbSetPropriete(clAppel.m_nPropriete, *clAppel.m_pclValeur));
    case IObjetAPCode::FAMILLE_FENETRE: {
      IInterfaceObjetIHM* pi = gpclMainVM != nullptr ? gpclMainVM->m_piObjetIHM : nullptr;
      void* h = pGetHandle(clAppel.m_piObjet);
      return nStatut(pi != nullptr && h != nullptr &&
                     pi->vbSetProprieteChamp(h, clAppel.m_nPropriete, *clAppel.m_pclValeur));
    }
    default:
      return CProprieteChampCommun::kSTATUT_FAMILLE;
  }
}

int CVM::s_eAppelleGetterProprieteChampDirect(CProprieteChampDirect& clAppel) {
  // A missing object gives FAMILLE here, where the two calls above give REFUS.
  if (clAppel.m_piObjet == nullptr || clAppel.m_eFamille != IObjetAPCode::FAMILLE_FENETRE) {
    return CProprieteChampCommun::kSTATUT_FAMILLE;
  }
  IObjetAPCodeOBJ* pi = clAppel.m_piObjet->vpiGetObjetOBJ();
  if (pi == nullptr) return CProprieteChampCommun::kSTATUT_REFUS;
  // The property is read through the object's own interface, so neither the user-interface
  // component nor a window handle takes part.
  const bool b = pi->vbGetProprieteDirect(clAppel.m_nPropriete, clAppel.m_pclAcces);
  pi->vRelease();
  return nStatut(b);
}

int CVM::veAppelleGetterProprieteChamp(CProprieteChamp& clAppel) { return s_eAppelleGetterProprieteChamp(clAppel); }
int CVM::veAppelleSetterProprieteChamp(CProprieteChamp& clAppel) { return s_eAppelleSetterProprieteChamp(clAppel); }
int CVM::veAppelleGetterProprieteChampDirect(CProprieteChampDirect& clAppel) {
  return s_eAppelleGetterProprieteChampDirect(clAppel);
}

// ---- Value objects of interface objects ------------------------------------------------------------------

CGeneriqueObjet* CVM::s_pclGetCGeneriqueObjetPourIObjetBase(IObjetBase* piObjet) {
  if (piObjet == nullptr) return nullptr;
  // A component object: its language object, made when it has none yet.
  if (piObjet->veGetFamille() == kFAMILLE_OBJET_COMPOSANTE) {
    // When this yields nothing, the search goes on with the steps below.
    if (CObjetDINO* pcl = CObjetDINO::s_pclGetKLObjetDINO(piObjet)) return pcl;
  }
  // A value object that piObjet offers itself is preferred to creating a new one.
  if (CGeneriqueObjet* pcl = piObjet->vpclGetCGeneriqueObjet()) return pcl;
  // Unlike in pGetHandle, pi is not released here: it passes with its reference to the object
  // being created, and the state case below does the same.
  if (IObjetAPCodeOBJ* pi = piObjet->vpiGetIObjetAPCodeOBJ()) return CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(pi);
  if (IObjetAPCodeETA* pi = piObjet->vpiGetIObjetAPCodeETA()) return CAccesCommunEtat::s_pclCreeObjetEtatSansAddRef(pi);
  return nullptr;
}

}  // namespace vj
