// Properties of the elements of an array that a component object offers
// through an indexed accessor: the row and column on the stack (the
// language's numbers, from 1), the component object below them or in the
// instance register; the array interface reads or writes the property of
// the element at row - 1, column - 1.
#include "include/IObjetBase.h"
#include "include/IObjetTableau.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

// Reads and writes one property of one array element, the array being reached through a component
// object's indexed accessor. Both operations share a preparation, which takes the operands off the
// stack and hands back an array interface holding one reference, and an ending, which turns the
// result code into an error and gives that reference up. In between, the value travels in a CAny,
// to a newly pushed slot for a read or from the slot under the operands for a write.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// The integer of an index slot (a 32-bit integer directly).
bool bLitIndice(CSLevel* pcl, int& n, CVM* pclVM, CXError* pclErreur) {
  // Type 8 is read straight from the slot; other types need both the slot's preparation and the
  // integer read to succeed.
  if (pcl->wGetType() == 8) {
    n = pcl->Lit<i32>();
    return true;
  }
  return pcl->ePrepareValeur(0, pclVM, pclErreur) != 0 && pcl->bGetIntDirect(n, 0, pclErreur);
}
}  // namespace

bool CVM::__bPrepareOperationProprieteElementTableau(int nAccesseur, IObjetTableau*& piTableau, int& nLigne,
                                                      int& nColonne, signed char bInstanceCourante) {
  piTableau = nullptr;
  IObjetBase* piAccesseur = nullptr;
  // The object counts as a third operand only when it is not the current instance. The depth is
  // checked before a slot is touched, since the reads below index the stack directly.
  const int nSlots = bInstanceCourante ? 2 : 3;
  if (nGetNbNiveaux() < nSlots) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return false;
  }
  // The column is on top and the row under it: for row 3, column 2 the top slot holds 2 and the
  // next one 3. They are popped only after both reads succeed.
  if (!bLitIndice(m_pclSommetPile - 1, nColonne, this, &m_clErreur) ||
      !bLitIndice(m_pclSommetPile - 2, nLigne, this, &m_clErreur)) {
    return false;
  }
  bDepileNiveau(2);
  CObjetDINO* pclObjet = nullptr;
  CManipuleInstance clInstance;
  if (bInstanceCourante) {
    __PrendManipuleInstance(clInstance);
    pclObjet = clInstance.pclGetObjetDINO();
    if (pclObjet != nullptr) piAccesseur = pclObjet->piGetAccesseurIndiceDirect(nAccesseur, this, &m_clErreur);
    // The accessor is fetched before this release, since the object it comes from belongs to the
    // instance.
    clInstance.bLibereReferenceInstance(this);
  } else {
    STObjetDerriere<CObjetDINO> st = (m_pclSommetPile - 1)->pclAsCObjetDINO(this, &m_clErreur);
    if (st.nStatut == 0 && st.pclObjet != nullptr) {
      piAccesseur = st.pclObjet->piGetAccesseurIndiceDirect(nAccesseur, this, &m_clErreur);
    }
    bDepileNiveau(1);
  }
  // The array face comes with its own reference; the accessor's goes.
  if (piAccesseur != nullptr) {
    piTableau = piAccesseur->vpiGetIObjetTableau();
    piAccesseur->vRelease();
  }
  if (piTableau == nullptr && m_clErreur.nGetUserErrorCode() == 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
  }
  return piTableau != nullptr;
}

bool CVM::__TermineOperationProprieteElementTableau(EResultatOperation eResultat, IObjetTableau* piTableau, int nLigne,
                                                    int nColonne) {
  bool b = false;
  switch (eResultat) {
    case RESULTAT_OPERATION_FAIT: b = true; break;
    case RESULTAT_OPERATION_ECHEC: break;  // the error is filled
    // The language's numbers serve again here: row 3 was asked for as 2 but is checked as 3. When
    // the check returns true it has found nothing to report, so the generic error is set instead;
    // columns work likewise.
    case RESULTAT_OPERATION_LIGNE:
      if (CManipuleTableau::s_bVerifieIndiceLigne(piTableau, nLigne, &m_clErreur)) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
      }
      break;
    case RESULTAT_OPERATION_COLONNE:
      if (CManipuleTableau::s_bVerifieIndiceColonne(piTableau, nColonne, &m_clErreur)) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
      }
      break;
    default: m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE); break;
  }
  if (piTableau != nullptr) piTableau->vRelease();
  return b;
}

bool CVM::__EmpileProprieteElementTableau(int nAccesseur, int nPropriete, int bInstanceCourante) {
  IObjetTableau* piTableau = nullptr;
  int nLigne = 0, nColonne = 0;
  if (!__bPrepareOperationProprieteElementTableau(nAccesseur, piTableau, nLigne, nColonne,
                                                  static_cast<signed char>(bInstanceCourante))) {
    return false;
  }
  CAny clValeur;
  auto eResultat = static_cast<EResultatOperation>(
      piTableau->veGetProprieteElementTableau(nLigne - 1, nColonne - 1, nPropriete, clValeur));
  // A slot is pushed whatever the result code, so after a successful preparation one slot replaces
  // the two or three operands, left empty when the element could not be read.
  CSLevel* pcl = pclEmpileNiveau();
  pcl->__Vide();
  // A failed conversion becomes ECHEC so that the ending returns false and leaves the conversion's
  // error as it is.
  if (eResultat == RESULTAT_OPERATION_FAIT && !pcl->bConvertTypeANY(&clValeur, &m_clErreur)) {
    eResultat = RESULTAT_OPERATION_ECHEC;
  }
  return __TermineOperationProprieteElementTableau(eResultat, piTableau, nLigne, nColonne);
}

bool CVM::__AffecteProprieteElementTableau(int nAccesseur, int nPropriete, u32 nType, int bInstanceCourante) {
  IObjetTableau* piTableau = nullptr;
  int nLigne = 0, nColonne = 0;
  // The value lies below the indices and the object: taken after them.
  EResultatOperation eResultat = RESULTAT_OPERATION_ECHEC;
  if (__bPrepareOperationProprieteElementTableau(nAccesseur, piTableau, nLigne, nColonne,
                                                 static_cast<signed char>(bInstanceCourante))) {
    CAny clValeur;
    if (nGetNbNiveaux() >= 1 &&
        (m_pclSommetPile - 1)->bGetValeurProprieteAny(clValeur, static_cast<u16>(nType), this, &m_clErreur)) {
      // Reached only with a converted value; on the other paths eResultat keeps its starting
      // ECHEC.
      eResultat = static_cast<EResultatOperation>(
          piTableau->veSetProprieteElementTableau(nLigne - 1, nColonne - 1, nPropriete, clValeur));
    }
  }
  if (nGetNbNiveaux() >= 1) bDepileNiveau(1);
  return __TermineOperationProprieteElementTableau(eResultat, piTableau, nLigne, nColonne);
}

}  // namespace vj
