// Container built-ins: add, insert, delete and move the elements and rows
// of arrays and of the other editable containers, count, search, sort,
// dedupe and shuffle them, put values into queues and stacks and take them
// out, sum and average arrays, and cut texts into arrays and back.
//
// Each method follows one pattern. The value arguments are prepared first
// (multi-type values and object references resolved). A generic
// constructor is then presented with the container slot: an array answers
// itself (its access checked, its own critical section entered when
// several threads run, its dimensions checked against what the operation
// takes: 2309 one, 2330 two), any other container through the generic view
// the constructor asks for. The one operation runs under the container's
// own section when it holds one, else under the global language section
// taken around it. Row operations that do not apply fall back to the
// element operation with a scratch error, so that the table constructor's
// 2330 does not survive a successful fallback. A container that offers no
// suitable view or operation raises 1162 with its type name unless an
// error is already set.
#include <mutex>
#include <utility>

#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "util/strings/STTabAny.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/STManipTableau.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// Statuses that travel from an operation up to its built-in. Zero is success. kECHEC_ERREUR means
// that the failure has already put its own error in place, so bEchec leaves it out;
// kNON_APPLICABLE and kNON_OFFERT are the two that VJ_NON_OFFERT may turn into 1162.
constexpr u32 kFAIT = 0;
constexpr u32 kECHEC_ERREUR = 0x80000001u;
constexpr int kGENRE_DELEGUE = 1;
constexpr u32 kNON_APPLICABLE = 0x80000002u;
constexpr u32 kNON_OFFERT = 0x80000003u;
constexpr unsigned int kERR_PAS_CONTENEUR = 1162;
constexpr unsigned int kERR_UNE_DIMENSION = 2309;
constexpr unsigned int kERR_LIGNE_DIMENSION = 2310;
constexpr unsigned int kERR_DEUX_DIMENSIONS = 2330;
constexpr unsigned int kERR_FIXE = 2326;
constexpr unsigned int kERR_MODE_NOMBRE = 2313;
constexpr unsigned int kERR_MODE_CRITERE = 2314;
constexpr unsigned int kERR_DESTINATION_COPIE = 2323;
// The option argument packs a mode in its low four bits and comparison bits higher up. With
// nOption = 0x10003, the mode is 0x10003 & 0xF = 3 and the comparison is 0x10003 & 0x19F0000 =
// 0x10000.
constexpr int kMASQUE_MODE = 0xF;
// Bit 15 lies outside the mode mask and both comparison masks, so it has to be tested on the raw
// option. Once nMode or nComparaison has been extracted, a key request can no longer be seen in
// them.
constexpr int kOPTION_CLE = 0x8000;
constexpr int kMASQUE_COMPARAISON = 0x19F0000;
// A strict subset of kMASQUE_COMPARAISON: bits 0x880000 are missing. An option of 0x80003
// therefore gives a sort the comparison 0x80000 but gives a duplicate removal 0, the extra bit
// being dropped without error.
constexpr int kMASQUE_DOUBLON = 0x1170000;
// Modes 3 to 6 are the ones that take a text criterion. The overloads that take a column number
// handle 0 to 2 for the sort, and 0, 3 and 6 for the duplicate removal.
constexpr int kMODE_LIGNE = 3;
constexpr int kMODE_MEMBRE = 4;
constexpr int kMODE_PROCEDURE = 5;
constexpr int kMODE_COLONNE = 6;
constexpr int kOPTION_ATTENTE = 0x1;
constexpr u16 kTYPE_TEXTE_W = 16;
constexpr u16 kTYPE_TEXTE_A = 19;

// What an operation takes of an array.
enum EDimension : int { DIM_TOUTE = 0, DIM_UNE = 1, DIM_DEUX = 2, DIM_LIGNE = 3 };

// A generic constructor that also takes the language's arrays. bLecture:
// an invalid or freed array is taken without a view (the read forms that
// answer 0 without error); a fixed array is refused with 2326 by the
// editing forms.
template <class TBase>
class CConstructeurIntegre final : public TBase {
 public:
  // The leading parameters configure the array checks; whatever follows is forwarded to the base
  // view constructor. The concatenating form uses this to hand over the value to add and the
  // machine, while the other views pass nothing more.
  template <class... TArg>
  CConstructeurIntegre(CVM* pclVM, CXError* pclErreur, EDimension eDimension, bool bEcriture, TArg&&... arg)
      : TBase(std::forward<TArg>(arg)...),
        m_pclVM(pclVM),
        m_pclErreur(pclErreur),
        m_eDimension(eDimension),
        m_bEcriture(bEcriture) {}

  // Receives the array found behind the slot and accepts or refuses it. Acceptance is recorded in
  // m_pclTableau, not as a view, which is why the built-ins test pclTableau() first and ask for a
  // view only when it is null.
  int veTableau(CObjetTableau* pcl) override {
    // The section is requested along with the access check and recorded in the base's holder,
    // which bSectionPropre reads afterwards. Write access is added for the editing forms only, so
    // a count or a search does not ask for it.
    const unsigned int nDemande = CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_SECTION |
                                  (m_bEcriture ? CObjetTableau::kDEMANDE_ECRITURE : 0);
    if (CObjetTableau::s_eValideAcces(pcl, nDemande, this->clGetSection(), m_pclVM, m_pclErreur) != 0) {
      return CConstructeurGenerique::VUE_REFUSEE;
    }
    // The dimension count is read only after the access check has passed, because until then pcl
    // may be an array that cannot be used.
    const int nNbDim = pcl->nGetNbDim();
    unsigned int nErreur = 0;
    // m_eDimension has a single value, so at most one of these tests can set nErreur. A
    // two-dimension array given to a DIM_UNE operation yields 2309, and a one-dimension array
    // given to a DIM_DEUX operation yields 2330. DIM_TOUTE matches none of the tests and leaves
    // the dimension to the operation.
    if (m_eDimension == DIM_UNE && nNbDim != 1) nErreur = kERR_UNE_DIMENSION;
    if (m_eDimension == DIM_DEUX && nNbDim != 2) nErreur = kERR_DEUX_DIMENSIONS;
    if (m_eDimension == DIM_LIGNE && nNbDim != 1 && nNbDim != 2) nErreur = kERR_LIGNE_DIMENSION;
    if (nErreur != 0) {
      if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
      return CConstructeurGenerique::VUE_REFUSEE;
    }
    // Set last, after access and dimension are both accepted, so a non-null pclTableau() means
    // that the array passed all the checks above.
    m_pclTableau = pcl;
    return CConstructeurGenerique::VUE_FAITE;
  }
  // A fixed array reaches this method as raw memory with its description, never as a
  // CObjetTableau, so m_pclTableau stays null. A reading form declines it without an error; an
  // editing form refuses it with 2326.
  int veTableauFixe(const CKLCommunArray*, unsigned char*) override {
    if (!m_bEcriture) return CConstructeurGenerique::VUE_NON_PRISE;
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_FIXE);
    return CConstructeurGenerique::VUE_REFUSEE;
  }

  CObjetTableau* pclTableau() const { return m_pclTableau; }
  // Meaningful only after eConstruitGenerique, since the section is recorded while the array is
  // being accepted. A false answer makes __eSousSection look to the global language section
  // instead.
  bool bSectionPropre() { return this->clGetSection().pclGetSection(0) != nullptr; }

 private:
  CVM* m_pclVM;
  CXError* m_pclErreur;
  EDimension m_eDimension;
  bool m_bEcriture;
  CObjetTableau* m_pclTableau = nullptr;
};

using CConstructeurCollection = CConstructeurIntegre<CConstructeurGeneriqueCollectionModifiable>;
using CConstructeurModifiable = CConstructeurIntegre<CConstructeurGeneriqueConteneurModifiable>;
using CConstructeurLecture = CConstructeurIntegre<CConstructeurGeneriqueConteneur>;
using CConstructeurConcatenable = CConstructeurIntegre<CConstructeurGeneriqueConteneurConcatenable>;

// The table constructor: arrays of two dimensions only (the language's
// arrays are the only tables of this machine).
class CConstructeurTableau final : public CConstructeurGenerique {
 public:
  // Wraps the array checks instead of inheriting them: m_cl is never presented to a slot itself,
  // it only lends its two array methods. The section is therefore recorded in m_cl's holder and
  // not in this object's own, so bSectionPropre has to ask m_cl.
  CConstructeurTableau(CVM* pclVM, CXError* pclErreur) : m_cl(pclVM, pclErreur, DIM_DEUX, true) {}
  int veTableau(CObjetTableau* pcl) override { return m_cl.veTableau(pcl); }
  int veTableauFixe(const CKLCommunArray* p, unsigned char* pby) override { return m_cl.veTableauFixe(p, pby); }
  CObjetTableau* pclTableau() const { return m_cl.pclTableau(); }
  bool bSectionPropre() { return m_cl.bSectionPropre(); }

 private:
  CConstructeurIntegre<CConstructeurGenerique> m_cl;
};

// Leaves the global language section on every path when it was entered.
class CSortieSection {
 public:
  // Takes the answer of __eDebutSectionCritiqueKL as it is. Only 2 means that this call entered
  // the global section; with 1 there is nothing to leave, and leaving anyway would unbalance the
  // section.
  CSortieSection(CVM* pclVM, int e) : m_pclVM(pclVM), m_e(e) {}
  ~CSortieSection() {
    if (m_e == 2 && m_pclVM != nullptr) m_pclVM->FinSectionCritiqueKL();
  }
  // Not copyable, because two objects holding the value 2 would leave the section twice for a
  // single entry.
  CSortieSection(const CSortieSection&) = delete;
  CSortieSection& operator=(const CSortieSection&) = delete;

 private:
  CVM* m_pclVM;
  int m_e;
};

// Tells a refusal that still needs an error message from one that has its own. kECHEC_ERREUR is
// not matched: the lookup that returns it reports through the error object.
bool bEchec(u32 e) { return e == kNON_APPLICABLE || e == kNON_OFFERT; }

// The procedure that a sort or a duplicate removal of mode 5 names, as a
// procedure value of that one treatment; given back when the holder goes,
// once the section taken for the container has been left.
class CProcedureNommee {
 public:
  explicit CProcedureNommee(CVM* pclVM) : m_pclVM(pclVM) {}
  // The holder may be empty, since bCherche runs only for mode 5 and can fail. In both cases there
  // is no reference to give back.
  ~CProcedureNommee() {
    if (m_pclProcedure != nullptr) m_pclProcedure->LibereReference(m_pclVM);
  }
  CProcedureNommee(const CProcedureNommee&) = delete;
  CProcedureNommee& operator=(const CProcedureNommee&) = delete;
  // False, with the lookup's error, when no procedure has that name.
  bool bCherche(CComposanteVM& clComposante, const wchar_t* pszNom) {
    // To be called at most once for each holder: m_pclProcedure is overwritten without releasing
    // an earlier one.
    CDelegue* pclDelegue = clComposante.__pclChercheDelegue(pszNom);
    if (pclDelegue == nullptr) return false;
    m_pclProcedure = new CObjetProcedure(0);
    m_pclProcedure->SetTraitement(pclDelegue, m_pclVM);
    // Gives up the reference obtained from the lookup. From here on the delegate is reached
    // through the procedure object, whose own reference is dropped by the destructor.
    pclDelegue->Release();
    return true;
  }
  CObjetProcedure* pcl() const { return m_pclProcedure; }

 private:
  CVM* m_pclVM;
  CObjetProcedure* m_pclProcedure = nullptr;
};

}  // namespace

// ---- The pattern's steps ------------------------------------------------------------------

bool CComposanteVM::__bPrepareObjetOuValeur(int nPremier, CSLevel*& pclPremier, int& nNb) {
  // Finds the trailing values of the current call and resolves them in place. nPremier counts the
  // call's parameters from 1, and the outputs are reset first, so that each early return with true
  // means "no values": null pointer and count 0. False is returned only when a value could not be
  // prepared, and the callers then stop with the error already in place.
  pclPremier = nullptr;
  nNb = 0;
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pst = pstGetAppelCourant();
  if (pclVM == nullptr || pst == nullptr) return true;
  const int nNbParametre = pst->nNbParametre & 0xFFFF;
  // With a call of 4 parameters and nPremier = 2, n = 4 - 2 + 1 = 3 values. With only the
  // container passed, n = 1 - 2 + 1 = 0 and the caller uses its empty-row or empty-element form.
  const int n = nNbParametre - nPremier + 1;
  if (n < 1) return true;
  pclPremier = pclVM->__pclParametre(nPremier, nNbParametre);
  if (pclPremier == nullptr) return true;
  nNb = n;
  // The values are consecutive stack slots, so the callers may pass pclPremier with nNb as an
  // array, or pclPremier alone for the first value. A failure at slot i leaves the slots before it
  // already prepared.
  for (int i = 0; i < n; ++i) {
    if (!pclPremier[i].bPrepareObjetOuValeur(pclVM, pclGetError(), 0, nullptr)) return false;
  }
  return true;
}

// Answers 1 when nothing needs to be taken, 2 when the global section was entered and must be left
// by the caller, and 0 when entry was refused and the error has been raised. CSortieSection relies
// on these exact values.
int CComposanteVM::__eDebutSectionCritiqueKL(bool bSectionPropre) {
  CVM* pclVM = __pclVMAppel();
  // The global section is skipped when the container brings its own, when there is no machine to
  // ask, or when a single thread is running. Past this line pclVM is known to be non-null.
  if (bSectionPropre || pclVM == nullptr || !bMTEnCours()) return 1;
  if (pclVM->bDebutSectionCritiqueKL()) return 2;
  // Refused only to a thread being stopped: the machine says why, and the
  // built-in fails with the machine's error.
  CXError* pclErreurVM = pclVM->pclGetErreur();
  // The refusal may come without a stated reason. An internal error is then put in the machine's
  // error object first, so that the copy made just below does not carry an empty error to the
  // caller.
  if (pclErreurVM->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    pclErreurVM->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  }
  RaiseErrorCopy(pclErreurVM);
  return 0;
}

namespace {

// One value slot prepared (a null slot stays null).
bool bPrepare(CSLevel* pcl, CVM* pclVM, CXError* pclErreur) {
  // Used for values, where object references must be resolved as well. A null slot stands for an
  // argument that was not passed and counts as success; the operations then choose their
  // empty-element form.
  return pcl == nullptr || pcl->bPrepareObjetOuValeur(pclVM, pclErreur, 0, nullptr);
}
// Used for indices, which go through the plain value preparation. That call reports failure as 0,
// hence the comparison, whereas bPrepareObjetOuValeur answers true or false.
bool bPrepareIndice(CSLevel* pcl, CVM* pclVM, CXError* pclErreur) {
  return pcl == nullptr || pcl->ePrepareValeur(0, pclVM, pclErreur) != 0;
}

}  // namespace

// The status of an operation that could not run, or ran and refused: 1162
// with the container's type name unless an error is set already.
#define VJ_NON_OFFERT(e, pclConteneur)                                                        \
  do {                                                                                        \
    if (bEchec(e) && pclGetError()->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {           \
      CTString strNom;                                                                        \
      if ((pclConteneur) != nullptr) (pclConteneur)->RemplitNomType(strNom, pclVM, nullptr); \
      RaiseError(&gstMyModuleInfo0, kERR_PAS_CONTENEUR, strNom.pszGet() != nullptr ? strNom.pszGet() : L""); \
    }                                                                                         \
  } while (false)

// Runs one operation under the lock the pattern asks for.
template <class F>
u32 CComposanteVM::__eSousSection(bool bSectionPropre, F&& f) {
  // Runs f once under the right lock and hands back its status. f's result is computed before
  // clSortie is destroyed, so the operation has ended when the section is left, and the callers
  // raise their errors from the status outside it.
  const int e = __eDebutSectionCritiqueKL(bSectionPropre);
  // f is not run at all. The status is one that VJ_NON_OFFERT looks at, but the refusal has
  // already raised an error, so the macro does not replace it with 1162. Callers that ignore the
  // status keep the default result they set beforehand.
  if (e == 0) return kNON_OFFERT;
  const CSortieSection clSortie(__pclVMAppel(), e);
  return f();
}

// ---- Editing ------------------------------------------------------------------------------

void CComposanteVM::AjouteElement(CSLevel* pclConteneur, CSLevel* pclValeur, CAny& clResultat) {
  // Tries two routes. A value that is itself an array is first offered as a whole to a container
  // that can concatenate; otherwise, or when that view is not obtained, the value goes in as one
  // element. Without a value, an empty element is added.
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || !bPrepare(pclValeur, pclVM, pclErreur)) return;
  u32 e = kNON_OFFERT;
  bool bFait = false;
  if (pclValeur != nullptr) {
    // DIM_TOUTE lets an array of more than one dimension through, leaving it to
    // veAjouteConteneur_USC to decide whether the two arrays fit. The constructor lives in this
    // block only, so it is gone before the element route builds its own.
    CConstructeurConcatenable cl(pclVM, pclErreur, DIM_TOUTE, true, pclValeur, pclVM);
    // The concatenation applies only when the value is itself an array.
    const bool bTableau = pclValeur->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN;
    // bTableau is tested first, so for an ordinary value the container is not presented to the
    // concatenating constructor, and no refusal of that view can leave an error behind.
    if (bTableau && pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
      // Once the container has taken the concatenating view, the element route is closed even if
      // the operation fails. Otherwise the array could be added a second time as a single element,
      // and the status of the failure would be lost.
      bFait = true;
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (cl.pclTableau() != nullptr) return cl.pclTableau()->veAjouteConteneur_USC(pclValeur, &clResultat, pclVM, pclErreur);
        // The cast also covers a missing view: dynamic_cast of a null pointer gives null, and both
        // cases end as kNON_OFFERT.
        auto* pcl = dynamic_cast<CGeneriqueCollectionModifiable*>(cl.pclGetVue());
        return pcl != nullptr ? pcl->veAjouteConteneur_USC(pclValeur, &clResultat, pclVM, pclErreur) : kNON_OFFERT;
      });
    }
  }
  if (!bFait) {
    // Adding one element makes sense for an array of one dimension, hence DIM_UNE: an array of two
    // dimensions is refused here with 2309.
    CConstructeurCollection cl(pclVM, pclErreur, DIM_UNE, true);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (CObjetTableau* pcl = cl.pclTableau()) {
          return pclValeur != nullptr ? pcl->veAjouteElement_USC(pclValeur, &clResultat, pclVM, pclErreur)
                                      : pcl->veAjouteElementVide_USC(nullptr, &clResultat, 0, pclVM, pclErreur);
        }
        CGeneriqueCollectionModifiable* pcl = cl.pclGetVueCollection();
        if (pcl == nullptr) return kNON_OFFERT;
        return pclValeur != nullptr ? pcl->veAjouteElement_USC(pclValeur, &clResultat, pclVM, pclErreur)
                                    : pcl->veAjouteElementVide_USC(&clResultat, pclVM, pclErreur);
      });
    }
  }
  // The macro reads the enclosing method's local pclVM and its pclGetError(), so any method that
  // uses it must declare pclVM under that name. It does nothing for kFAIT, and an error raised
  // earlier is never overwritten.
  VJ_NON_OFFERT(e, pclConteneur);
}

// AjouteLigne and InsereLigne: the table first, then (with a scratch
// error) the element form with the first value only.
void CComposanteVM::AjouteLigne(CSLevel* pclConteneur, CAny& clResultat) {
  // The values are taken from the call itself, from parameter 2 onwards, since their number
  // varies. Take a one-dimension array and the values 5 and 6: the table constructor refuses with
  // 2330, the element constructor accepts, the 2330 is cleared, and 5 is added while 6 is ignored.
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CSLevel* pclValeurs = nullptr;
  int nNb = 0;
  if (pclConteneur == nullptr || !__bPrepareObjetOuValeur(2, pclValeurs, nNb)) return;
  u32 e = kNON_OFFERT;
  CConstructeurTableau clTableau(pclVM, pclErreur);
  if (pclConteneur->eConstruitGenerique(&clTableau, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(clTableau.bSectionPropre(), [&] {
      CObjetTableau* pcl = clTableau.pclTableau();
      // Without values the row is added empty. With values the whole run of slots is passed with
      // its count, and the operation deals with a count that differs from the number of columns.
      return nNb == 0 ? pcl->veAjouteLigneVide_USC(&clResultat, pclVM, pclErreur)
                      : pcl->veAjouteLigne_USC(pclValeurs, nNb, &clResultat, pclVM, pclErreur);
    });
  } else {
    // Collects the errors of the second attempt apart. If the element view is refused as well,
    // this object is simply dropped and the error of the first attempt, which concerns the row the
    // caller asked for, is the one that remains.
    _CXErrorModule0 clErreurLocale;
    CConstructeurCollection cl(pclVM, &clErreurLocale, DIM_UNE, true);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, &clErreurLocale) == CConstructeurGenerique::VUE_FAITE) {
      // Must come after the element view is obtained and before the operation runs: earlier, it
      // would erase the 2330 of a call that goes on to fail; later, it would erase an error of the
      // operation itself.
      RAZError();
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (CObjetTableau* pcl = cl.pclTableau()) {
          return nNb == 0 ? pcl->veAjouteElementVide_USC(nullptr, &clResultat, 0, pclVM, pclErreur)
                          : pcl->veAjouteElement_USC(pclValeurs, &clResultat, pclVM, pclErreur);
        }
        CGeneriqueCollectionModifiable* pcl = cl.pclGetVueCollection();
        if (pcl == nullptr) return kNON_OFFERT;
        return nNb == 0 ? pcl->veAjouteElementVide_USC(&clResultat, pclVM, pclErreur)
                        : pcl->veAjouteElement_USC(pclValeurs, &clResultat, pclVM, pclErreur);
      });
    }
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// The column operations: the language's arrays offer none (1162 naming the
// array type); a one-dimension array is refused by the table constructor
// (2330).
void CComposanteVM::AjouteColonne(CSLevel* pclConteneur, CAny&) {
  CVM* pclVM = __pclVMAppel();
  CSLevel* pclValeurs = nullptr;
  int nNb = 0;
  if (pclConteneur == nullptr || !__bPrepareObjetOuValeur(2, pclValeurs, nNb)) return;
  CConstructeurTableau cl(pclVM, pclGetError());
  u32 e = kNON_OFFERT;
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclGetError()) == CConstructeurGenerique::VUE_FAITE) {
    // Reached by an array of two dimensions. The lambda touches nothing and reports kNON_OFFERT,
    // which the macro turns into 1162; passing through __eSousSection keeps the lock refusal's own
    // error ahead of it.
    e = __eSousSection(cl.bSectionPropre(), [] { return kNON_OFFERT; });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Parameter 1 is the container and 2 the index, so the values start at 3. All arguments are
// prepared before the container is looked at, so a bad argument is reported ahead of 1162 or 2330.
void CComposanteVM::InsereColonne(CSLevel* pclConteneur, CSLevel* pclIndice) {
  CVM* pclVM = __pclVMAppel();
  CSLevel* pclValeurs = nullptr;
  int nNb = 0;
  if (pclConteneur == nullptr || !bPrepareIndice(pclIndice, pclVM, pclGetError()) ||
      !__bPrepareObjetOuValeur(3, pclValeurs, nNb)) {
    return;
  }
  CConstructeurTableau cl(pclVM, pclGetError());
  u32 e = kNON_OFFERT;
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclGetError()) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [] { return kNON_OFFERT; });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

void CComposanteVM::SupprimeColonne(CSLevel* pclConteneur, CSLevel* pclIndice) {
  // Nothing is inserted by this call: InsereColonne has no column operation to run, and what is
  // shared is the preparation, the checks and the resulting error. If InsereColonne is ever given
  // a real operation, this method needs a body of its own.
  InsereColonne(pclConteneur, pclIndice);
}

// Follows the same path as the other column methods, with two indices to prepare. The last
// parameter is unnamed because no operation receives it.
void CComposanteVM::DeplaceColonne(CSLevel* pclConteneur, CSLevel* pclDe, CSLevel* pclVers, int) {
  CVM* pclVM = __pclVMAppel();
  if (pclConteneur == nullptr || !bPrepareIndice(pclDe, pclVM, pclGetError()) ||
      !bPrepareIndice(pclVers, pclVM, pclGetError())) {
    return;
  }
  CConstructeurTableau cl(pclVM, pclGetError());
  u32 e = kNON_OFFERT;
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclGetError()) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [] { return kNON_OFFERT; });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Works as AjouteElement does, at a given index: an array value is inserted as a whole where the
// container can concatenate, any other value as one element, and a missing value as an empty
// element. The index is prepared first, so when both arguments are bad it is the index that is
// reported.
void CComposanteVM::InsereElement(CSLevel* pclConteneur, CSLevel* pclIndice, CSLevel* pclValeur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || !bPrepareIndice(pclIndice, pclVM, pclErreur) ||
      !bPrepare(pclValeur, pclVM, pclErreur)) {
    return;
  }
  u32 e = kNON_OFFERT;
  bool bFait = false;
  if (pclValeur != nullptr && pclValeur->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN) {
    CConstructeurConcatenable cl(pclVM, pclErreur, DIM_TOUTE, true, pclValeur, pclVM);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
      // As in AjouteElement, taking the concatenating view settles the route, so that a failed
      // insertion of the whole array is not followed by an insertion as one element.
      bFait = true;
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (cl.pclTableau() != nullptr) return cl.pclTableau()->veInsereConteneur_USC(pclValeur, pclIndice, pclVM, pclErreur);
        CGeneriqueConteneurConcatenable* pcl = cl.pclGetVueConcatenable();
        return pcl != nullptr ? pcl->veInsereConteneur_USC(pclValeur, pclIndice, pclVM, pclErreur) : kNON_OFFERT;
      });
    }
  }
  if (!bFait) {
    // The modifiable view is enough here, while AjouteElement asks for the collection view:
    // inserting needs a position, adding does not.
    CConstructeurModifiable cl(pclVM, pclErreur, DIM_UNE, true);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (CObjetTableau* pcl = cl.pclTableau()) {
          return pclValeur != nullptr ? pcl->veInsereElement_USC(pclValeur, pclIndice, pclVM, pclErreur)
                                      : pcl->veInsereElementVide_USC(pclIndice, pclVM, pclErreur);
        }
        CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
        if (pcl == nullptr) return kNON_OFFERT;
        return pclValeur != nullptr ? pcl->veInsereElement_USC(pclValeur, pclIndice, pclVM, pclErreur)
                                    : pcl->veInsereElementVide_USC(pclIndice, pclVM, pclErreur);
      });
    }
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// The row form for arrays of two dimensions, with the element form as fallback. Values are read
// from parameter 3 onwards; with none, an empty row or an empty element is inserted.
void CComposanteVM::InsereLigne(CSLevel* pclConteneur, CSLevel* pclIndice) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CSLevel* pclValeurs = nullptr;
  int nNb = 0;
  if (pclConteneur == nullptr || !bPrepareIndice(pclIndice, pclVM, pclErreur) ||
      !__bPrepareObjetOuValeur(3, pclValeurs, nNb)) {
    return;
  }
  u32 e = kNON_OFFERT;
  CConstructeurTableau clTableau(pclVM, pclErreur);
  if (pclConteneur->eConstruitGenerique(&clTableau, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(clTableau.bSectionPropre(), [&] {
      CObjetTableau* pcl = clTableau.pclTableau();
      return nNb == 0 ? pcl->veInsereLigneVide_USC(pclIndice, pclVM, pclErreur)
                      : pcl->veInsereLigne_USC(pclValeurs, nNb, pclIndice, pclVM, pclErreur);
    });
  } else {
    // Same separation as in AjouteLigne: the second attempt reports to a scratch error, and the
    // error of the first is cleared only once the element view is obtained.
    _CXErrorModule0 clErreurLocale;
    CConstructeurModifiable cl(pclVM, &clErreurLocale, DIM_UNE, true);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, &clErreurLocale) == CConstructeurGenerique::VUE_FAITE) {
      RAZError();
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (CObjetTableau* pcl = cl.pclTableau()) {
          return nNb == 0 ? pcl->veInsereElementVide_USC(pclIndice, pclVM, pclErreur)
                          : pcl->veInsereElement_USC(pclValeurs, pclIndice, pclVM, pclErreur);
        }
        CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
        if (pcl == nullptr) return kNON_OFFERT;
        return nNb == 0 ? pcl->veInsereElementVide_USC(pclIndice, pclVM, pclErreur)
                        : pcl->veInsereElement_USC(pclValeurs, pclIndice, pclVM, pclErreur);
      });
    }
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Returns the number of elements the operation says it removed. A null container, an index that
// cannot be prepared, a refused view and a failed operation all give 0, so the error, not the
// result, tells a failure from an index that matched nothing.
i32 CComposanteVM::SupprimeElement(CSLevel* pclConteneur, CSLevel* pclIndice) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || !bPrepareIndice(pclIndice, pclVM, pclErreur)) return 0;
  int nSupprime = 0;
  u32 e = kNON_OFFERT;
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_UNE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      if (CObjetTableau* pcl = cl.pclTableau()) return pcl->veSupprimeElement_USC(pclIndice, pclVM, pclErreur, nSupprime);
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      return pcl != nullptr ? pcl->veSupprimeElement_USC(pclIndice, pclVM, pclErreur, nSupprime) : kNON_OFFERT;
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
  // nSupprime is filled by the operation through a reference and may hold a partial count after a
  // failure, so it is used only with a status of kFAIT.
  return e == kFAIT ? nSupprime : 0;
}

// Removes a row of a two-dimension array, or one element when the table view is refused. Nothing
// is returned, unlike SupprimeElement.
void CComposanteVM::SupprimeLigne(CSLevel* pclConteneur, CSLevel* pclIndice) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || !bPrepareIndice(pclIndice, pclVM, pclErreur)) return;
  u32 e = kNON_OFFERT;
  CConstructeurTableau clTableau(pclVM, pclErreur);
  if (pclConteneur->eConstruitGenerique(&clTableau, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(clTableau.bSectionPropre(),
                       [&] { return clTableau.pclTableau()->veSupprimeLigne_USC(pclIndice, pclVM, pclErreur); });
  } else {
    _CXErrorModule0 clErreurLocale;
    CConstructeurModifiable cl(pclVM, &clErreurLocale, DIM_UNE, true);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, &clErreurLocale) == CConstructeurGenerique::VUE_FAITE) {
      RAZError();
      // The element operation requires somewhere to write its count; the value is not used here.
      int nSupprime = 0;
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (CObjetTableau* pcl = cl.pclTableau()) return pcl->veSupprimeElement_USC(pclIndice, pclVM, pclErreur, nSupprime);
        CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
        return pcl != nullptr ? pcl->veSupprimeElement_USC(pclIndice, pclVM, pclErreur, nSupprime) : kNON_OFFERT;
      });
    }
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Arrays of any number of dimensions may be emptied. Other containers must also say that they have
// one or two dimensions, otherwise they are answered with 1162 even though they offer the
// modifiable view.
void CComposanteVM::SupprimeTout(CSLevel* pclConteneur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr) return;
  u32 e = kNON_OFFERT;
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      if (CObjetTableau* pcl = cl.pclTableau()) return pcl->veSupprimeTout_USC(pclVM, pclErreur);
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      if (pcl == nullptr || pcl->vbUneOuDeuxDimensions_USC() == 0) return kNON_OFFERT;
      return pcl->veSupprimeTout_USC(pclVM, pclErreur);
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Both indices are prepared before any section is entered, because resolving a value can fail and
// there is then nothing to undo. nMode is handed on untouched, and its meaning and range are left
// to the operation.
void CComposanteVM::DeplaceElement(CSLevel* pclConteneur, CSLevel* pclDe, CSLevel* pclVers, int nMode) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || !bPrepareIndice(pclDe, pclVM, pclErreur) ||
      !bPrepareIndice(pclVers, pclVM, pclErreur)) {
    return;
  }
  u32 e = kNON_OFFERT;
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_UNE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      if (CObjetTableau* pcl = cl.pclTableau()) return pcl->veDeplaceElement_USC(pclDe, pclVers, nMode, pclVM, pclErreur);
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      return pcl != nullptr ? pcl->veDeplaceElement_USC(pclDe, pclVers, nMode, pclVM, pclErreur) : kNON_OFFERT;
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// On an array of one dimension the same two indices and the same nMode serve for the element move,
// so the fallback behaves exactly as DeplaceElement would on that array.
void CComposanteVM::DeplaceLigne(CSLevel* pclConteneur, CSLevel* pclDe, CSLevel* pclVers, int nMode) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || !bPrepareIndice(pclDe, pclVM, pclErreur) ||
      !bPrepareIndice(pclVers, pclVM, pclErreur)) {
    return;
  }
  u32 e = kNON_OFFERT;
  CConstructeurTableau clTableau(pclVM, pclErreur);
  if (pclConteneur->eConstruitGenerique(&clTableau, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(clTableau.bSectionPropre(), [&] {
      return clTableau.pclTableau()->veDeplaceLigne_USC(pclDe, pclVers, nMode, pclVM, pclErreur);
    });
  } else {
    _CXErrorModule0 clErreurLocale;
    CConstructeurModifiable cl(pclVM, &clErreurLocale, DIM_UNE, true);
    if (pclConteneur->eConstruitGenerique(&cl, pclVM, &clErreurLocale) == CConstructeurGenerique::VUE_FAITE) {
      RAZError();
      e = __eSousSection(cl.bSectionPropre(), [&] {
        if (CObjetTableau* pcl = cl.pclTableau()) return pcl->veDeplaceElement_USC(pclDe, pclVers, nMode, pclVM, pclErreur);
        CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
        return pcl != nullptr ? pcl->veDeplaceElement_USC(pclDe, pclVers, nMode, pclVM, pclErreur) : kNON_OFFERT;
      });
    }
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

i32 CComposanteVM::OccurrenceElement(CSLevel* pclConteneur) {
  CVM* pclVM = __pclVMAppel();
  if (pclConteneur == nullptr) return 0;
  // A freed or invalid array counts 0 elements, without error.
  _CXErrorModule0 clErreurLocale;
  // Reading form: no write access is requested and any number of dimensions is accepted. Its
  // errors go to the scratch object, which is what keeps a freed array from raising one.
  CConstructeurLecture cl(pclVM, &clErreurLocale, DIM_TOUTE, false);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, &clErreurLocale) != CConstructeurGenerique::VUE_FAITE) {
    // Separates two reasons for having no view. When the scratch error is set, the array was
    // recognised but could not be used, and 0 is returned silently; when it is empty, the slot is
    // not a container at all, and 1162 is raised in the real error.
    if (clErreurLocale.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      VJ_NON_OFFERT(kNON_OFFERT, pclConteneur);
    }
    return 0;
  }
  i32 n = 0;
  // The status is ignored, since the lambda cannot fail. If the section is refused the lambda does
  // not run, and n keeps its initial 0.
  __eSousSection(cl.bSectionPropre(), [&] {
    if (CObjetTableau* pcl = cl.pclTableau()) {
      n = pcl->vnGetNbElement_USC();
    } else if (cl.pclGetVue() != nullptr) {
      n = cl.pclGetVue()->vnGetNbElement_USC();
    }
    return kFAIT;
  });
  // A negative count from a container is not passed on to the program; it becomes 0.
  return n < 0 ? 0 : n;
}

// ---- Search, sort, duplicates, shuffle ------------------------------------------------------

void CComposanteVM::ChercheElement(CSLevel* pclConteneur, int nOption, CAny& clResultat) {
  // The sought values are parameters 3 and up, after the container and the option. The option is
  // split here: the low four bits give the search mode and the kMASQUE_COMPARAISON bits the way of
  // comparing, and bits outside both are dropped.
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CSLevel* pclValeurs = nullptr;
  int nNb = 0;
  if (pclConteneur == nullptr || !__bPrepareObjetOuValeur(3, pclValeurs, nNb)) return;
  u32 e = kNON_OFFERT;
  CConstructeurLecture cl(pclVM, pclErreur, DIM_TOUTE, false);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      const int nMode = nOption & kMASQUE_MODE;
      if (CObjetTableau* pcl = cl.pclTableau()) {
        // The search goes on from the context this array's last search
        // left; the store is read and written under its own lock.
        STRechercheParcours st = vstLitContexteRechercheTableau(pcl);
        // Reading the position, searching and writing it back all happen inside one section. Split
        // up, two threads searching the same array could each start from the same position and
        // overwrite the other's.
        const u32 eRecherche = pcl->veChercheElement_USC(clResultat, nMode, pclValeurs, nNb, st,
                                                         nOption & kMASQUE_COMPARAISON, pclVM, pclErreur);
        // Written back whatever eRecherche says, before the status is returned, so the next search
        // starts from where this one stopped.
        vEcritContexteRechercheTableau(st);
        return eRecherche;
      }
      // Other containers are given this component in place of the position, as they look after the
      // continuation of a search themselves.
      CGeneriqueConteneur* pcl = cl.pclGetVue();
      return pcl != nullptr ? pcl->veChercheElement_USC(clResultat, nMode, pclValeurs, nNb, this,
                                                            nOption & kMASQUE_COMPARAISON, pclVM, pclErreur)
                            : kNON_OFFERT;
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

void CComposanteVM::ChercheElementProcedure(CSLevel* pclConteneur, const wchar_t* pszProcedure, int nOption,
                                            int nDebut, CAny& clResultat) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CSLevel* pclValeurs = nullptr;
  int nNb = 0;
  // The search values come after the container, the procedure, the option and the start, hence 5.
  // Unlike the other searches it stops at once without a machine, because a procedure could
  // neither be found nor called.
  if (pclConteneur == nullptr || pclVM == nullptr || !__bPrepareObjetOuValeur(5, pclValeurs, nNb)) return;
  u32 e = kNON_OFFERT;
  // Declared outside the lambda because the delegate is obtained inside the section but released
  // after it.
  CDelegue* pclDelegue = nullptr;
  CConstructeurLecture cl(pclVM, pclErreur, DIM_TOUTE, false);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&]() -> u32 {
      // The name is looked up before the kind of container is tested, so an unknown procedure is
      // reported by the lookup's own error even on a container that has no procedure search.
      pclDelegue = __pclChercheDelegue(pszProcedure);
      if (pclDelegue == nullptr) return kECHEC_ERREUR;  // the lookup set the error
      CObjetTableau* pcl = cl.pclTableau();
      if (pcl == nullptr) return kNON_OFFERT;
      // The procedure search reads the position kept for this array.
      STRechercheParcours stParcours = vstLitContexteRechercheTableau(pcl);
      // The position is read but, unlike in ChercheElement, not written back here. The place to
      // start from is given by nDebut.
      return pcl->veChercheElementProcedure_USC(clResultat, pclDelegue, nOption & kMASQUE_MODE, nDebut, pclValeurs,
                                                nNb, stParcours, pclVM, pclErreur);
    });
  }
  // The delegate goes once the section is left.
  if (pclDelegue != nullptr) pclDelegue->Release();
  VJ_NON_OFFERT(e, pclConteneur);
}

// Looks a procedure up by name and returns a delegate that the caller must Release, as both users
// do. A null name is searched as the empty text. Null is returned when nothing is found, with the
// error set by the lookup, and also when there is no machine.
CDelegue* CComposanteVM::__pclChercheDelegue(const wchar_t* pszProcedure) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return nullptr;
  STChercheTraitement st;
  st.pszNom = pszProcedure != nullptr ? pszProcedure : L"";
  return pclVM->pclChercheDelegue(&st, kGENRE_DELEGUE, pclGetError());
}

// Sorts by value or by key, on a column given by number. The modes are 0 and 1 for ascending and 2
// for descending: an option of 0x8002 gives nMode = 2, so descending, with the key bit set. Higher
// modes need a text criterion and are refused with 2313, before the container is even looked at.
void CComposanteVM::TrieElement(CSLevel* pclConteneur, int nOption, int nColonne) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  const int nMode = nOption & kMASQUE_MODE;
  if (nMode > 2) {
    RaiseError(&gstMyModuleInfo0, kERR_MODE_NOMBRE, nMode);
    return;
  }
  if (pclConteneur == nullptr) return;
  // Mode 0 counts as ascending, so an option without a mode sorts in the same direction as mode 1.
  const bool bCroissant = nMode != 2;
  u32 e = kNON_OFFERT;
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      if (CObjetTableau* pcl = cl.pclTableau()) {
        // The language's arrays have no keys.
        if ((nOption & kOPTION_CLE) != 0) return kNON_OFFERT;
        return pcl->veTrieElementValeur_USC(bCroissant ? 1 : 0, nColonne, nOption & kMASQUE_COMPARAISON, pclVM,
                                            pclErreur);
      }
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      // Tested before either sort: a view whose container has neither one nor two dimensions is
      // treated as offering no sort, whether by key or by value.
      if (pcl == nullptr || pcl->vbUneOuDeuxDimensions_USC() == 0) return kNON_OFFERT;
      const u32 nComparaison = static_cast<u32>(nOption & kMASQUE_COMPARAISON);
      return (nOption & kOPTION_CLE) != 0 ? pcl->veTrieElementCle_USC(bCroissant, nColonne, nComparaison, pclVM, pclErreur)
                                          : pcl->veTrieElementValeur_USC(bCroissant, nColonne, nComparaison, pclVM, pclErreur);
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Sorts by a text criterion whose meaning depends on the mode: the columns of a row, the members,
// the name of a procedure, or a column sort. A sort by key has no such criterion, so the key bit
// is refused at once with 2314.
void CComposanteVM::TrieElement(CSLevel* pclConteneur, int nOption, const wchar_t* pszCritere) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  const int nMode = nOption & kMASQUE_MODE;
  if ((nOption & kOPTION_CLE) != 0) {
    RaiseError(&gstMyModuleInfo0, kERR_MODE_CRITERE);
    return;
  }
  if (pclConteneur == nullptr) return;
  const wchar_t* psz = pszCritere != nullptr ? pszCritere : L"";
  const int nComparaison = nOption & kMASQUE_COMPARAISON;
  u32 e = kNON_OFFERT;
  bool bModeRefuse = false;
  // Declared before cl on purpose. Locals are destroyed in reverse order, so cl and the section it
  // holds go first and the procedure is released afterwards; swapping the two lines would release
  // it while the array is still locked.
  CProcedureNommee clProcedure(pclVM);
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    // The section taken here is left on every path, the refused mode's too.
    e = __eSousSection(cl.bSectionPropre(), [&]() -> u32 {
      CObjetTableau* pclTableau = cl.pclTableau();
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      switch (nMode) {
        case kMODE_LIGNE:
          if (pclTableau != nullptr) return pclTableau->veTrieLigne_USC(psz, nComparaison, pclVM, pclErreur);
          return kNON_OFFERT;
        case kMODE_MEMBRE:
          if (pclTableau != nullptr) return pclTableau->veTrieMembre_USC(psz, nComparaison, pclVM, pclErreur);
          return pcl != nullptr ? pcl->veTrieMembre_USC(psz, static_cast<u32>(nComparaison), pclVM, pclErreur)
                                : kNON_OFFERT;
        case kMODE_COLONNE:
          // The language's arrays do not sort their columns (1162).
          return pcl != nullptr ? pcl->veTrieColonne_USC(psz, static_cast<u32>(nComparaison), pclVM, pclErreur)
                                : kNON_OFFERT;
        case kMODE_PROCEDURE:
          // The lookup is done for this mode alone, as in the others psz is not a procedure name.
          // On failure the status is kECHEC_ERREUR, so that the lookup's error is not followed by
          // 1162.
          if (!clProcedure.bCherche(*this, psz)) return kECHEC_ERREUR;
          if (pclTableau != nullptr) return pclTableau->veTrieProcedure_USC(clProcedure.pcl(), pclVM, pclErreur);
          return pcl != nullptr ? pcl->veTrieProcedure_USC(clProcedure.pcl(), pclVM, pclErreur) : kNON_OFFERT;
        default:
          // The refusal is only noted here and raised after __eSousSection has returned. kFAIT is
          // returned with it, so the status alone does not show that nothing was sorted.
          bModeRefuse = true;
          return kFAIT;
      }
    });
  } else if (nMode < kMODE_LIGNE || nMode > kMODE_COLONNE) {
    // Without a view the lambda never ran, so a mode outside 3 to 6 has not been noticed yet. It
    // is reported as 2314 only if the container raised nothing itself; an error about the
    // container takes precedence.
    bModeRefuse = pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE;
  }
  if (bModeRefuse) {
    RaiseError(&gstMyModuleInfo0, kERR_MODE_CRITERE);
    return;
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Removes duplicates by whole element (mode 0), by row on a numbered column (3) or by column (6).
// Any other mode gives 2313, but only once a view has been obtained: with an unsuitable container,
// the container's error is raised instead.
void CComposanteVM::SupprimeDoublon(CSLevel* pclConteneur, int nOption, int nColonne) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  const int nMode = nOption & kMASQUE_MODE;
  if (pclConteneur == nullptr) return;
  const int nComparaison = nOption & kMASQUE_DOUBLON;
  u32 e = kNON_OFFERT;
  bool bModeRefuse = false;
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&]() -> u32 {
      CObjetTableau* pclTableau = cl.pclTableau();
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      if (pclTableau == nullptr && (pcl == nullptr || pcl->vbUneOuDeuxDimensions_USC() == 0)) return kNON_OFFERT;
      CTString strColonne;
      // The row operation takes its columns as text, the same form as the criterion of the other
      // overload. Column 3 is therefore passed as the text "3".
      strColonne.printf(L"%d", nColonne);
      switch (nMode) {
        case 0:
          return pclTableau != nullptr ? pclTableau->veSupprimeDoublon_USC(nComparaison, pclVM, pclErreur) : kNON_OFFERT;
        case kMODE_LIGNE:
          return pclTableau != nullptr
                     ? pclTableau->veSupprimeDoublonLigne_USC(strColonne.pszGet(), nComparaison, pclVM, pclErreur)
                     : kNON_OFFERT;
        case kMODE_COLONNE:
          return pcl != nullptr ? pcl->veSupprimeDoublonColonne_USC(nColonne, pclVM, pclErreur) : kNON_OFFERT;
        default:
          bModeRefuse = true;
          return kFAIT;
      }
    });
  }
  if (bModeRefuse) {
    RaiseError(&gstMyModuleInfo0, kERR_MODE_NOMBRE, nMode);
    return;
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// The criterion form: columns of a row, members, or a procedure name. As in TrieElement,
// clProcedure is declared before cl so that the procedure outlives the lock on the array.
void CComposanteVM::SupprimeDoublon(CSLevel* pclConteneur, int nOption, const wchar_t* pszCritere) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  const int nMode = nOption & kMASQUE_MODE;
  if (pclConteneur == nullptr) return;
  const wchar_t* psz = pszCritere != nullptr ? pszCritere : L"";
  const int nComparaison = nOption & kMASQUE_DOUBLON;
  u32 e = kNON_OFFERT;
  bool bModeRefuse = false;
  CProcedureNommee clProcedure(pclVM);
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&]() -> u32 {
      CObjetTableau* pclTableau = cl.pclTableau();
      CGeneriqueConteneurModifiable* pcl = cl.pclGetVueModifiable();
      switch (nMode) {
        case kMODE_LIGNE:
          return pclTableau != nullptr ? pclTableau->veSupprimeDoublonLigne_USC(psz, nComparaison, pclVM, pclErreur)
                                       : kNON_OFFERT;
        case kMODE_MEMBRE:
          if (pclTableau != nullptr) return pclTableau->veSupprimeDoublonMembre_USC(psz, nComparaison, pclVM, pclErreur);
          // Other containers have no parameter for the comparison bits, so for them nComparaison
          // has no effect; arrays do receive it.
          return pcl != nullptr ? pcl->veSupprimeDoublonMembre_USC(psz, pclVM, pclErreur) : kNON_OFFERT;
        case kMODE_PROCEDURE:
          if (!clProcedure.bCherche(*this, psz)) return kECHEC_ERREUR;
          return pclTableau != nullptr ? pclTableau->veSupprimeDoublonProcedure_USC(clProcedure.pcl(), pclVM, pclErreur)
                                       : kNON_OFFERT;
        case kMODE_COLONNE:
          // Removing by column takes a number, which is the other overload's job. The mode is
          // known but not offered with a text, so the answer is 1162 and not the 2314 of an
          // unknown mode.
          return kNON_OFFERT;
        default:
          bModeRefuse = true;
          return kFAIT;
      }
    });
  }
  if (bModeRefuse) {
    RaiseError(&gstMyModuleInfo0, kERR_MODE_CRITERE);
    return;
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

void CComposanteVM::TableauMelange(CSLevel* pclConteneur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr) return;
  u32 e = kNON_OFFERT;
  CConstructeurModifiable cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      // Shuffling exists for arrays only. Another container may well offer the modifiable view,
      // but it ends with 1162.
      return cl.pclTableau() != nullptr ? cl.pclTableau()->veMelange_USC(pclVM, pclErreur) : kNON_OFFERT;
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

// Returns the position of the added value counted from 1, or -1 for every failure. It receives the
// array object itself and not a slot, so it makes directly the checks that a constructor makes
// elsewhere.
i32 CComposanteVM::TableauAjouteTrie(CObjetTableau* pclTableau, CSLevel* pclValeur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (!bPrepare(pclValeur, pclVM, pclErreur)) return -1;
  // A fixed array comes as its description (its elements live in the
  // variable, the description itself is never allocated): it refuses before
  // the access check would call it no array.
  if (pclTableau != nullptr && pclTableau->eGetGenre() == CObjetTableau::ARRAY_FIXE) {
    RaiseError(&gstMyModuleInfo0, kERR_FIXE);
    return -1;
  }
  // Holds the array's section until the method returns, so it must be declared in this scope and
  // not inside the lambda or a smaller block.
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau,
                                    CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE |
                                        CObjetTableau::kDEMANDE_SECTION,
                                    clSection, pclVM, pclErreur) != 0) {
    return -1;
  }
  i32 nResultat = -1;
  // When the access check brought no section of the array's own, the global one is taken for the
  // checks and the insertion. If that is refused the lambda does not run and the result stays -1.
  __eSousSection(clSection.pclGetSection(0) != nullptr, [&] {
    if (pclTableau->eGetGenre() == CObjetTableau::ARRAY_FIXE) {
      RaiseError(&gstMyModuleInfo0, kERR_FIXE);
    } else if (pclTableau->nGetNbDim() != 1) {
      RaiseError(&gstMyModuleInfo0, kERR_UNE_DIMENSION);
    } else {
      int nPosition = -1;
      // Both conditions are needed: nPosition starts at -1, and adding 1 to it would return 0,
      // which is neither a position nor the failure value. A first place of 0 is returned as 1.
      if (pclTableau->bAjouteTrie_USC(nPosition, pclValeur, pclVM, pclErreur) && nPosition >= 0) {
        nResultat = nPosition + 1;
      }
    }
    return kFAIT;
  });
  return nResultat;
}

// ---- Queues and stacks ----------------------------------------------------------------------
// These containers synchronise themselves: neither their critical section
// nor the global one is taken here.

void CComposanteVM::Enfile(CSLevel* pclFile, CSLevel* pclValeur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclFile == nullptr || !bPrepare(pclValeur, pclVM, pclErreur)) return;
  u32 e = kNON_OFFERT;
  CConstructeurGeneriqueFilePile cl;
  // Two tests, because a constructor may report success without holding a queue view. If either
  // fails, the status stays kNON_OFFERT and the caller gets 1162.
  if (pclFile->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE &&
      cl.pclGetVueFilePile() != nullptr) {
    e = cl.pclGetVueFilePile()->veEnfileElement(pclValeur, pclVM, pclErreur);
  }
  VJ_NON_OFFERT(e, pclFile);
}

void CComposanteVM::EmpileElement(CSLevel* pclPile, CSLevel* pclValeur) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclPile == nullptr || !bPrepare(pclValeur, pclVM, pclErreur)) return;
  u32 e = kNON_OFFERT;
  CConstructeurGeneriqueFilePile cl;
  if (pclPile->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE &&
      cl.pclGetVueFilePile() != nullptr) {
    // Same path as Enfile up to this call, which alone decides that the value goes in as on a
    // stack. A missing value arrives here as a null slot.
    e = cl.pclGetVueFilePile()->veEmpileElement(pclValeur, pclVM, pclErreur);
  }
  VJ_NON_OFFERT(e, pclPile);
}

// Common body of Defile and DepileElement; bFile chooses the end from which the element is taken.
// The result is true only when the operation succeeded and found an element, so false stands for
// an empty container as well as for a failure, and the error tells them apart.
bool CComposanteVM::__bRetireElement(CSLevel* pclConteneur, CSLevel* pclCible, int nOption, int nAttente,
                                     bool bFile) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr) return false;
  int nTrouve = 0;
  u32 e = kNON_OFFERT;
  CConstructeurGeneriqueFilePile cl;
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE &&
      cl.pclGetVueFilePile() != nullptr) {
    // A target given must be a variable (an object reference): anything
    // else leaves the container as it is.
    CGeneriqueObjet* pclObjet = nullptr;
    // Checked before anything is removed: a target that cannot be written to would otherwise make
    // the element disappear. This exit raises no error. With no target at all, pclObjet stays null
    // and the element is taken out without a variable to receive it.
    if (pclCible != nullptr) {
      if (pclCible->wGetType() != CSLevel::kTYPE_OBJET || pclCible->pGetPointeur() == nullptr) return false;
      pclObjet = static_cast<CGeneriqueObjet*>(pclCible->pGetPointeur());
    }
    CGeneriqueFilePile* pcl = cl.pclGetVueFilePile();
    // The option is cut down to its wait bit. nAttente is passed even when that bit is clear, in
    // which case the container is told not to wait.
    e = bFile ? pcl->veDefileElement(pclObjet, nTrouve, nOption & kOPTION_ATTENTE, nAttente, pclVM, pclErreur)
              : pcl->veDepileElement(pclObjet, nTrouve, nOption & kOPTION_ATTENTE, nAttente, pclVM, pclErreur);
  }
  VJ_NON_OFFERT(e, pclConteneur);
  return e == kFAIT && nTrouve != 0;
}

bool CComposanteVM::Defile(CSLevel* pclFile, CSLevel* pclCible, int nOption, int nAttente) {
  return __bRetireElement(pclFile, pclCible, nOption, nAttente, true);
}

bool CComposanteVM::DepileElement(CSLevel* pclPile, CSLevel* pclCible, int nOption, int nAttente) {
  return __bRetireElement(pclPile, pclCible, nOption, nAttente, false);
}

void CComposanteVM::InfoConteneur(CSLevel* pclConteneur, int nInfo, CAny& clResultat) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  // The empty text of the calling machine's character mode.
  if (pclVM != nullptr && pclVM->vbCompatibleAnsi16()) {
    const CXYString<char> s;
    clResultat.__SetType(kTYPE_TEXTE_A);
    clResultat.pclGetKind()->SetValue(&s);
  } else {
    const CXYString<wchar_t> s;
    clResultat.__SetType(kTYPE_TEXTE_W);
    clResultat.pclGetKind()->SetValue(&s);
  }
  clResultat.SetFlags(0);
  if (pclConteneur == nullptr) return;
  // No error object is passed to the conversion: whatever goes wrong there is reported uniformly
  // by the 1162 that follows.
  const STObjetDerriere<CObjetConteneur> st = pclConteneur->pclAsCConteneurBase(pclVM, nullptr);
  if (st.nStatut != 0 || st.pclObjet == nullptr) {
    VJ_NON_OFFERT(kNON_OFFERT, pclConteneur);
    return;
  }
  st.pclObjet->vInfoConteneur(nInfo, clResultat, pclVM, pclErreur);
}

// ---- Sums and averages ----------------------------------------------------------------------

void CComposanteVM::__SommeMoyenne(CAny& clResultat, CObjetTableau* pclTableau, int nColonne,
                                   const wchar_t* pszMembre, bool bMoyenne) {
  // Shared by the sums and averages. A non-null pszMembre selects the sum over that member and
  // nColonne is ignored; a null one selects the sum over a column. The result starts at 0, which
  // is what remains when the array is missing or refused.
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  CObjetTableau::s_PoseEntier(&clResultat, 0);
  // The array as the dynamic-array slot the constructor is presented with.
  CSLevel clNiveau;
  // The type is set first and the pointer second, which makes the slot look like an ordinary array
  // argument. The array then goes through the same access check and locking as in the other
  // built-ins, instead of having a second version of them here.
  clNiveau.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
  clNiveau.SetPointeur(pclTableau);
  int nNb = 0;
  u32 e = kNON_OFFERT;
  CConstructeurLecture cl(pclVM, pclErreur, DIM_TOUTE, false);
  if (pclTableau != nullptr &&
      clNiveau.eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      if (CObjetTableau* pcl = cl.pclTableau()) {
        return pszMembre != nullptr ? pcl->veSommeMembre_USC(clResultat, pszMembre, nNb, pclVM, pclErreur)
                                    : pcl->veSommeColonne_USC(clResultat, nColonne, nNb, pclVM, pclErreur);
      }
      return kNON_OFFERT;
    });
  }
  VJ_NON_OFFERT(e, (&clNiveau));
  // The sum leaves the number of values in nNb. Values 2, 3 and 4 give 9 with nNb = 3, and the
  // division brings 3. An array without values has nNb = 0: the division is skipped and the
  // average is the sum's own starting value.
  if (e == kFAIT && bMoyenne && nNb > 0 && pclVM != nullptr) __DiviseMoyenne(clResultat, nNb, pclVM, pclErreur);
}

// The sum divided by the count with the machine's own division of stack
// slots, which reports its failure in the error: the quotient replaces the
// sum; a failure leaves the sum and the error.
void CComposanteVM::__DiviseMoyenne(CAny& clResultat, int nNb, CVM* pclVM, CXError* pclErreur) {
  // Works on stack slots so that the division follows the language's rules for the type of the
  // sum, whichever type that is. clResultat is written only by the last line, after every step has
  // succeeded.
  CSLevel clSomme;
  CSLevel clNombre;
  CSLevel clQuotient;
  struct STFin {
    CSLevel& clS;
    CSLevel& clQ;
    CVM* pclVM;
    // Runs on each return below, including the early ones. It is declared after the slots it
    // refers to, so it is destroyed before them. Only slots that own their content are purged;
    // clNombre holds a plain integer and is left out.
    ~STFin() {
      if (clS.bProprietaire()) clS.Purge(pclVM);
      if (clQ.bProprietaire()) clQ.Purge(pclVM);
    }
  } stFin{clSomme, clQuotient, pclVM};
  if (!clSomme.bConvertTypeANY(&clResultat, pclErreur)) return;
  // The type must be set before the value is written, as the slot has no type until then.
  clNombre.SetTypeSimple(8, false);
  clNombre.Ecrit<i32>(nNb);
  if (!pclVM->__bDivision(&clSomme, &clNombre, &clQuotient, pclErreur)) return;
  CAny clValeur;
  if (clQuotient.bGetValeurAny(clValeur, 0, pclVM, pclErreur)) clResultat = clValeur;
}

void CComposanteVM::Somme(CObjetTableau* pclTableau, int nColonne, CAny& clResultat) {
  __SommeMoyenne(clResultat, pclTableau, nColonne, nullptr, false);
}
void CComposanteVM::Somme(CObjetTableau* pclTableau, const wchar_t* pszMembre, CAny& clResultat) {
  // A null name is replaced by the empty text because __SommeMoyenne takes a null pszMembre to
  // mean "sum a column". Without this, a missing member name would silently add up column 0.
  __SommeMoyenne(clResultat, pclTableau, 0, pszMembre != nullptr ? pszMembre : L"", false);
}
void CComposanteVM::Moyenne(CObjetTableau* pclTableau, int nColonne, CAny& clResultat) {
  __SommeMoyenne(clResultat, pclTableau, nColonne, nullptr, true);
}
void CComposanteVM::Moyenne(CObjetTableau* pclTableau, const wchar_t* pszMembre, CAny& clResultat) {
  __SommeMoyenne(clResultat, pclTableau, 0, pszMembre != nullptr ? pszMembre : L"", true);
}
void CComposanteVM::Moyenne(CAny& clResultat) {
  // Averages the values of the call itself, without any array. The 0 set here is the result when
  // there is no machine or no current call.
  CObjetTableau::s_PoseEntier(&clResultat, 0);
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pst = pstGetAppelCourant();
  if (pclVM != nullptr && pst != nullptr) pclVM->bMoyenneParametre(clResultat, pst->nNbParametre & 0xFFFF, pclGetError());
}

// ---- Text to array and back -----------------------------------------------------------------

void CComposanteVM::vChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau,
                                       const CXYString<wchar_t>& strLigne, const CXYString<wchar_t>& strColonne) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  auto* pclTableau = static_cast<CObjetTableau*>(pTableau);
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau,
                                    CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE |
                                        CObjetTableau::kDEMANDE_SECTION,
                                    clSection, pclVM, pclErreur) != 0) {
    return;
  }
  __eSousSection(clSection.pclGetSection(0) != nullptr, [&] {
    // The kind and the dimensions are tested inside the section, so that another thread cannot
    // change the array between these tests and the filling.
    if (pclTableau->eGetGenre() == CObjetTableau::ARRAY_FIXE) {
      RaiseError(&gstMyModuleInfo0, kERR_FIXE);
    } else if (pclTableau->nGetNbDim() > 2) {
      RaiseError(&gstMyModuleInfo0, kERR_LIGNE_DIMENSION);
    } else {
      pclTableau->bChaineVersTableau_USC(strTexte, strLigne, strColonne, pclVM, pclErreur);
    }
    return kFAIT;
  });
}

// The reading counterpart: write access is not requested. All failures give the empty text, so a
// caller that must tell an empty array from a refused one has to look at the error.
CXYString<wchar_t> CComposanteVM::vTableauVersChaine(void* pTableau, const CXYString<wchar_t>& strLigne,
                                                     const CXYString<wchar_t>& strColonne) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  auto* pclTableau = static_cast<CObjetTableau*>(pTableau);
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau, CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_SECTION,
                                    clSection, pclVM, pclErreur) != 0) {
    return CXYString<wchar_t>();
  }
  CXYString<wchar_t> strResultat;
  __eSousSection(clSection.pclGetSection(0) != nullptr, [&] {
    if (pclTableau->eGetGenre() == CObjetTableau::ARRAY_FIXE) {
      RaiseError(&gstMyModuleInfo0, kERR_FIXE);
    } else if (pclTableau->nGetNbDim() > 2) {
      RaiseError(&gstMyModuleInfo0, kERR_LIGNE_DIMENSION);
    } else if (!pclTableau->bTableauVersChaine_USC(strResultat, strLigne, strColonne, pclVM, pclErreur)) {
      strResultat = CXYString<wchar_t>();  // a partial text is dropped
    }
    return kFAIT;
  });
  return strResultat;
}

void CComposanteVM::CSVVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau,
                                   const CXYString<wchar_t>& strColonne) {
  // A CSV text is cut like any other, with CR LF as the fixed row separator; only the column
  // separator is left to the caller. TableauVersCSV uses the same pair, so a text written by one
  // can be read by the other with the same strColonne.
  vChaineVersTableau(strTexte, pTableau, CXYString<wchar_t>(L"\r\n"), strColonne);
}

CXYString<wchar_t> CComposanteVM::TableauVersCSV(void* pTableau, const CXYString<wchar_t>& strColonne) {
  return vTableauVersChaine(pTableau, CXYString<wchar_t>(L"\r\n"), strColonne);
}

void CComposanteVM::TableauAffecteMultiple(CSLevel* pclConteneur, const STTabAny* pstValeurs) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  if (pclConteneur == nullptr || pstValeurs == nullptr) return;
  u32 e = kNON_OFFERT;
  // Asks for the plain reading view, because that view carries the replacement operation, but with
  // bEcriture true: an array must still grant write access, and a fixed one is refused with 2326.
  CConstructeurLecture cl(pclVM, pclErreur, DIM_TOUTE, true);
  if (pclConteneur->eConstruitGenerique(&cl, pclVM, pclErreur) == CConstructeurGenerique::VUE_FAITE) {
    e = __eSousSection(cl.bSectionPropre(), [&] {
      if (CObjetTableau* pcl = cl.pclTableau()) return pcl->veModifieContenuCompat12_USC(*pstValeurs, pclVM, pclErreur);
      CGeneriqueConteneur* pcl = cl.pclGetVue();
      return pcl != nullptr ? pcl->veModifieContenuCompat12_USC(*pstValeurs, pclVM, pclErreur) : kNON_OFFERT;
    });
  }
  VJ_NON_OFFERT(e, pclConteneur);
}

i32 CComposanteVM::Dimension() {
  CVM* pclVM = __pclVMAppel();
  const STKLAppel* pst = pstGetAppelCourant();
  unsigned long n = 0;
  // The machine reads the arguments directly from the call, so it is given only their number. n
  // starts at 0, which is the answer when there is no machine, no current call, or nothing written
  // by the operation.
  if (pclVM != nullptr && pst != nullptr) pclVM->bDimension(pst->nNbParametre & 0xFFFF, &n, pclGetError());
  return static_cast<i32>(n);
}

void CComposanteVM::ProjetInfo(int nInfo, CAny& clResultat) {
  CVM* pclVM = __pclVMAppel();
  // The character mode is worked out once and used twice: it chooses the type of the empty result
  // below, and it is passed to the context so that the text filled in later has that same type.
  const bool bAnsi = pclVM != nullptr && pclVM->vbCompatibleAnsi16();
  if (bAnsi) {
    const CXYString<char> s;
    clResultat.__SetType(kTYPE_TEXTE_A);
    clResultat.pclGetKind()->SetValue(&s);
  } else {
    const CXYString<wchar_t> s;
    clResultat.__SetType(kTYPE_TEXTE_W);
    clResultat.pclGetKind()->SetValue(&s);
  }
  clResultat.SetFlags(0);
  CContexteExecution* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  // Without a machine or an execution context, the empty text prepared above is the result, and no
  // error is raised.
  if (pclContexte != nullptr) pclContexte->vRemplitProjetInfo(static_cast<u32>(nInfo), &clResultat, bAnsi);
}

void CComposanteVM::TableauInverse(STManipTableau* pst) {
  if (pst == nullptr || pst->wGenre != STManipTableau::kGENRE_TABLEAU) return;  // associative arrays stay
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  auto* pclTableau = static_cast<CObjetTableau*>(pst->pObjet);
  XISectionCritiqueRelease clSection;
  if (CObjetTableau::s_eValideAcces(pclTableau,
                                    CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE |
                                        CObjetTableau::kDEMANDE_SECTION,
                                    clSection, pclVM, pclErreur) != 0) {
    return;
  }
  __eSousSection(clSection.pclGetSection(0) != nullptr, [&] {
    // The operation reports through pclErreur alone, so its result is not used and the lambda
    // answers kFAIT in all cases.
    pclTableau->bInverse_USC(pclErreur);
    return kFAIT;
  });
}

void CComposanteVM::TableauInfo(STManipTableau* pst, int nInfo, int nExtra, CAny& clResultat) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM != nullptr && pclVM->vbCompatibleAnsi16()) {
    const CXYString<char> s;
    clResultat.__SetType(kTYPE_TEXTE_A);
    clResultat.pclGetKind()->SetValue(&s);
  } else {
    const CXYString<wchar_t> s;
    clResultat.__SetType(kTYPE_TEXTE_W);
    clResultat.pclGetKind()->SetValue(&s);
  }
  clResultat.SetFlags(0);
  // Placed after the result has been made an empty text, so a missing array gives that text
  // without an error.
  if (pst == nullptr || pst->pObjet == nullptr) return;
  if (pst->wGenre == STManipTableau::kGENRE_ASSOCIATIF) {
    // An associative array takes a text where the ordinary array takes nExtra, so the caller's
    // nExtra does not reach it. This route does not require a machine, while the one for ordinary
    // arrays does.
    static_cast<CObjetAssociatif*>(pst->pObjet)->TableauInfo(nInfo, L"", clResultat, pclVM, pclGetError());
  } else if (pst->wGenre == STManipTableau::kGENRE_TABLEAU && pclVM != nullptr) {
    pclVM->TableauInfo(static_cast<CObjetTableau*>(pst->pObjet), nInfo, nExtra, &clResultat, pclGetError());
  }
}

// Copies an array into a variable, associative to associative or dynamic to dynamic. Each step
// narrows the destination: it must be a variable, of the matching kind, holding a usable array or
// able to receive a new one. Mismatches are answered with 2323. Only then are the sections taken
// and the elements copied.
void CComposanteVM::TableauCopie(STManipTableau* pstSource, CSLevel* pclDestination, int nDebut, int nNombre) {
  CVM* pclVM = __pclVMAppel();
  CXError* pclErreur = pclGetError();
  // The destination must be a variable.
  CGeneriqueObjet* pclVariable = __pclGetVariable(pclDestination);
  if (pclVariable == nullptr || pstSource == nullptr) {
    RaiseError(&gstMyModuleInfo0, kERR_DESTINATION_COPIE);
    return;
  }
  const u16 wDestination = pclVariable->vwGetFullType(pclVM);
  if (pstSource->wGenre == STManipTableau::kGENRE_ASSOCIATIF) {
    if (wDestination != STManipTableau::kGENRE_ASSOCIATIF) {
      RaiseError(&gstMyModuleInfo0, kERR_DESTINATION_COPIE);
      return;
    }
    const STObjetDerriere<CObjetAssociatif> st = pclVariable->vpclGetTableauAssoc(pclVM, pclErreur);
    // Nothing to copy into: the failure of the variable's own lookup is left as reported.
    if (st.nStatut == 2 || st.pclObjet == nullptr) return;
    auto* pclSource = static_cast<CObjetAssociatif*>(pstSource->pObjet);
    XISectionCritiqueReleaseDouble clSection;
    // Source and destination are validated and locked by one call, using a holder made for two
    // sections, so both stay locked during the copy and are given back together.
    if (CObjetAssociatif::s_eValideAcces(st.pclObjet, 1, pclSource, 1, clSection, pclVM, pclErreur) == 0) {
      st.pclObjet->bCopie(pclSource, pclVariable->vpszGetName(), pclVM, pclErreur);
    }
    return;
  }
  if (pstSource->wGenre != STManipTableau::kGENRE_TABLEAU) {
    RaiseError(&gstMyModuleInfo0, kERR_DESTINATION_COPIE);
    return;
  }
  // A fixed destination is left as it is, without error.
  if (wDestination == 34 || wDestination == 0x4022) return;
  if (wDestination != CTypeCommun::kTYPE_TABLEAU_DYN) {
    RaiseError(&gstMyModuleInfo0, kERR_DESTINATION_COPIE);
    return;
  }
  const STObjetDerriere<CObjetTableau> st = pclVariable->vpclGetTableau(pclVM, pclErreur);
  // Only status 2 ends the copy here. A null array object is let through on purpose, as the access
  // check below answers it with 1 and a new array is then created.
  if (st.nStatut == 2) return;
  auto* pclSource = static_cast<CObjetTableau*>(pstSource->pObjet);
  CObjetTableau* pclCible = st.pclObjet;
  XISectionCritiqueReleaseDouble clSection;
  // The error flag is asked for the source but not for the destination: an unusable destination
  // can still be replaced, whereas an unusable source cannot. The result 1 designates the
  // destination, any other non-zero value the source.
  const int e = CObjetTableau::s_eValideAcces(
      pclCible, CObjetTableau::kDEMANDE_ECRITURE | CObjetTableau::kDEMANDE_SECTION, pclSource,
      CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_SECTION, clSection, pclVM, pclErreur);
  if (e == 1) {
    // No usable destination array: a new dynamic one of the source's
    // element type takes its place in the variable.
    auto* pclMemoire = dynamic_cast<CVariable*>(pclVariable);
    // The replacement writes a pointer into the variable's memory, so it needs a CVariable that
    // has some. The source must exist as well, since its element type is read for the new array.
    if (pclMemoire == nullptr || pclMemoire->pbyGetMemoire() == nullptr || pclSource == nullptr) {
      RaiseError(&gstMyModuleInfo0, kERR_DESTINATION_COPIE);
      return;
    }
    auto* pclNouveau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
    // This reference belongs to the variable, which is about to hold the array. pclCible below
    // borrows it and releases nothing.
    pclNouveau->vAddRef();
    pclNouveau->SetTypeElement(pclSource->clGetTypeElement());
    // The old pointer is read, the new one written, and only then is the old array released. In
    // this order the variable never points to a released array, not even if the release runs
    // further code that reads it.
    auto* pclAncien = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pclMemoire->pbyGetMemoire()));
    CMemoireKL::s_EcritPointeur(pclMemoire->pbyGetMemoire(), pclNouveau);
    if (pclAncien != nullptr) pclAncien->LibereReference(pclVM);
    pclCible = pclNouveau;
    // Clears what the failed check of the old destination may have left, since that problem has
    // just been solved by the new array.
    pclErreur->RAZ();
    // Nobody else knows the new array yet: only the source is checked and
    // locked.
    clSection.Libere();
    if (CObjetTableau::s_eValideAcces(pclSource, CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_SECTION,
                                      clSection, pclVM, pclErreur) != 0) {
      return;
    }
  } else if (e != 0) {
    return;  // the source refused: its error stands
  }
  // Tested after both branches have validated the source and while its section is held. A fixed
  // source is refused with 2326, although a fixed destination was accepted in silence earlier.
  if (pclSource->eGetGenre() == CObjetTableau::ARRAY_FIXE) {
    RaiseError(&gstMyModuleInfo0, kERR_FIXE);
    return;
  }
  // The program counts elements from 1 and the copy from 0, so nDebut = 1 becomes 0, the first
  // element. The variable's name is passed along for the operation's use.
  pclCible->bCopie_USC(pclSource, nDebut - 1, nNombre, pclVariable->vpszGetName(), 0, pclVM, pclErreur);
}

#undef VJ_NON_OFFERT

// ---- The methods by name --------------------------------------------------------------------

namespace {

// A text argument as a shared string (none: the empty text).
CXYString<wchar_t> str(CAppelIntegre& cl, int i) {
  // Arguments are numbered from 0 here, while __bPrepareObjetOuValeur counts the call's parameters
  // from 1: argument 2 of an adapter is parameter 3 of the call.
  const wchar_t* psz = cl.pszTexte(i);
  return CXYString<wchar_t>(psz != nullptr ? psz : L"");
}

// The array object of an argument given as its view; null for an
// associative array or without an array.
CObjetTableau* pclTableauArgument(CAppelIntegre& cl, int i) {
  // The kind is tested before the cast, because pObjet is untyped and would otherwise be read as
  // the wrong class. A null result is not an error yet; the built-in that receives it decides, for
  // instance Somme with 1162.
  const auto* pst = static_cast<const STManipTableau*>(cl.pElement(i));
  return pst != nullptr && pst->wGenre == STManipTableau::kGENRE_TABLEAU ? static_cast<CObjetTableau*>(pst->pObjet)
                                                                        : nullptr;
}

// Pairs the name of each built-in with an adapter that unpacks the arguments, calls the component
// and stores the result. Built-ins with a variable number of values, such as AjouteLigne or
// ChercheElement, are given their fixed arguments only and fetch the rest from the current call. A
// new method becomes reachable by name through a row here.
const STMethodeIntegree gtabConteneur[] = {
    {"AjouteElement",
     [](CAppelIntegre& cl) { cl.clComposante().AjouteElement(cl.pclNiveau(0), cl.pclNiveau(1), cl.clResultat().clSetAny()); }},
    {"AjouteLigne", [](CAppelIntegre& cl) { cl.clComposante().AjouteLigne(cl.pclNiveau(0), cl.clResultat().clSetAny()); }},
    {"AjouteColonne",
     [](CAppelIntegre& cl) { cl.clComposante().AjouteColonne(cl.pclNiveau(0), cl.clResultat().clSetAny()); }},
    {"InsereElement",
     [](CAppelIntegre& cl) { cl.clComposante().InsereElement(cl.pclNiveau(0), cl.pclNiveau(1), cl.pclNiveau(2)); }},
    {"InsereLigne", [](CAppelIntegre& cl) { cl.clComposante().InsereLigne(cl.pclNiveau(0), cl.pclNiveau(1)); }},
    {"InsereColonne", [](CAppelIntegre& cl) { cl.clComposante().InsereColonne(cl.pclNiveau(0), cl.pclNiveau(1)); }},
    {"SupprimeElement",
     [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().SupprimeElement(cl.pclNiveau(0), cl.pclNiveau(1))); }},
    {"SupprimeLigne", [](CAppelIntegre& cl) { cl.clComposante().SupprimeLigne(cl.pclNiveau(0), cl.pclNiveau(1)); }},
    {"SupprimeColonne",
     [](CAppelIntegre& cl) { cl.clComposante().SupprimeColonne(cl.pclNiveau(0), cl.pclNiveau(1)); }},
    {"SupprimeTout", [](CAppelIntegre& cl) { cl.clComposante().SupprimeTout(cl.pclNiveau(0)); }},
    {"DeplaceElement",
     [](CAppelIntegre& cl) {
       cl.clComposante().DeplaceElement(cl.pclNiveau(0), cl.pclNiveau(1), cl.pclNiveau(2), cl.nEntier(3));
     }},
    {"DeplaceLigne",
     [](CAppelIntegre& cl) {
       cl.clComposante().DeplaceLigne(cl.pclNiveau(0), cl.pclNiveau(1), cl.pclNiveau(2), cl.nEntier(3));
     }},
    {"DeplaceColonne",
     [](CAppelIntegre& cl) {
       cl.clComposante().DeplaceColonne(cl.pclNiveau(0), cl.pclNiveau(1), cl.pclNiveau(2), cl.nEntier(3));
     }},
    {"OccurrenceElement", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().OccurrenceElement(cl.pclNiveau(0))); }},
    {"ChercheElement",
     [](CAppelIntegre& cl) {
       cl.clComposante().ChercheElement(cl.pclNiveau(0), cl.nEntier(1), cl.clResultat().clSetAny());
     }},
    {"ChercheElementProcedure",
     [](CAppelIntegre& cl) {
       cl.clComposante().ChercheElementProcedure(cl.pclNiveau(0), cl.pszTexte(1), cl.nEntier(2), cl.nEntier(3),
                                                 cl.clResultat().clSetAny());
     }},
    // Syntax 3 of the sort and of the duplicate removal takes criteria.
    {"TrieElement",
     [](CAppelIntegre& cl) {
       if (cl.nSyntaxe() == 3) {
         cl.clComposante().TrieElement(cl.pclNiveau(0), cl.nEntier(1), cl.pszTexte(2));
       } else {
         cl.clComposante().TrieElement(cl.pclNiveau(0), cl.nEntier(1), cl.nEntier(2));
       }
     }},
    {"SupprimeDoublon",
     [](CAppelIntegre& cl) {
       if (cl.nSyntaxe() == 3) {
         cl.clComposante().SupprimeDoublon(cl.pclNiveau(0), cl.nEntier(1), cl.pszTexte(2));
       } else {
         cl.clComposante().SupprimeDoublon(cl.pclNiveau(0), cl.nEntier(1), cl.nEntier(2));
       }
     }},
    {"TableauMelange", [](CAppelIntegre& cl) { cl.clComposante().TableauMelange(cl.pclNiveau(0)); }},
    {"TableauAjouteTrie",
     [](CAppelIntegre& cl) {
       cl.SetEntier(cl.clComposante().TableauAjouteTrie(pclTableauArgument(cl, 0), cl.pclNiveau(1)));
     }},
    {"Enfile", [](CAppelIntegre& cl) { cl.clComposante().Enfile(cl.pclNiveau(0), cl.pclNiveau(1)); }},
    {"EmpileElement", [](CAppelIntegre& cl) { cl.clComposante().EmpileElement(cl.pclNiveau(0), cl.pclNiveau(1)); }},
    {"Defile",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().Defile(cl.pclNiveau(0), cl.pclNiveau(1), cl.nEntier(2), cl.nEntier(3)));
     }},
    {"DepileElement",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().DepileElement(cl.pclNiveau(0), cl.pclNiveau(1), cl.nEntier(2), cl.nEntier(3)));
     }},
    {"InfoConteneur",
     [](CAppelIntegre& cl) {
       cl.clComposante().InfoConteneur(cl.pclNiveau(0), cl.nEntier(1), cl.clResultat().clSetAny());
     }},
    // Somme and Moyenne: syntax 1 names a member, 3 (Moyenne) averages the
    // call's own values.
    {"Somme",
     [](CAppelIntegre& cl) {
       CObjetTableau* pcl = pclTableauArgument(cl, 0);
       if (cl.nSyntaxe() == 1) {
         cl.clComposante().Somme(pcl, cl.pszTexte(1), cl.clResultat().clSetAny());
       } else {
         cl.clComposante().Somme(pcl, cl.nEntier(1), cl.clResultat().clSetAny());
       }
     }},
    {"Moyenne",
     [](CAppelIntegre& cl) {
       // Handled first and left at once, because in this syntax argument 0 is a number to average
       // and must not be read as an array view.
       if (cl.nSyntaxe() == 3) {
         cl.clComposante().Moyenne(cl.clResultat().clSetAny());
         return;
       }
       CObjetTableau* pcl = pclTableauArgument(cl, 0);
       if (cl.nSyntaxe() == 1) {
         cl.clComposante().Moyenne(pcl, cl.pszTexte(1), cl.clResultat().clSetAny());
       } else {
         cl.clComposante().Moyenne(pcl, cl.nEntier(1), cl.clResultat().clSetAny());
       }
     }},
    {"TableauAffecteMultiple",
     [](CAppelIntegre& cl) {
       cl.clComposante().TableauAffecteMultiple(cl.pclNiveau(0), static_cast<const STTabAny*>(cl.pElement(1)));
     }},
    {"Dimension", [](CAppelIntegre& cl) { cl.SetEntier(cl.clComposante().Dimension()); }},
    {"ProjetInfo", [](CAppelIntegre& cl) { cl.clComposante().ProjetInfo(cl.nEntier(0), cl.clResultat().clSetAny()); }},
    {"TableauInverse",
     [](CAppelIntegre& cl) { cl.clComposante().TableauInverse(static_cast<STManipTableau*>(cl.pElement(0))); }},
    {"TableauInfo",
     [](CAppelIntegre& cl) {
       cl.clComposante().TableauInfo(static_cast<STManipTableau*>(cl.pElement(0)), cl.nEntier(1), cl.nEntier(2),
                                     cl.clResultat().clSetAny());
     }},
    {"TableauCopie",
     [](CAppelIntegre& cl) {
       cl.clComposante().TableauCopie(static_cast<STManipTableau*>(cl.pElement(0)), cl.pclNiveau(1), cl.nEntier(2),
                                      cl.nEntier(3));
     }},
    // The text forms: the shorter syntaxes take CR LF and TAB (";" for CSV).
    {"ChaineVersTableau",
     [](CAppelIntegre& cl) {
       // The separators are optional from the right. With 3 arguments the third is the row
       // separator and the columns are cut at TAB; with 4 both are the caller's. The count is
       // tested because an empty text passed explicitly must not be replaced by the default.
       cl.clComposante().vChaineVersTableau(str(cl, 0), cl.pPointeur(1),
                                            cl.nNbArgument() >= 3 ? str(cl, 2) : CXYString<wchar_t>(L"\r\n"),
                                            cl.nNbArgument() >= 4 ? str(cl, 3) : CXYString<wchar_t>(L"\t"));
     }},
    {"TableauVersChaine",
     [](CAppelIntegre& cl) {
       // The array comes first here and there is no source text, so each separator sits one place
       // earlier than in ChaineVersTableau: the row separator is argument 1 and the column
       // separator argument 2.
       cl.SetChaine(cl.clComposante().vTableauVersChaine(
           cl.pPointeur(0), cl.nNbArgument() >= 2 ? str(cl, 1) : CXYString<wchar_t>(L"\r\n"),
           cl.nNbArgument() >= 3 ? str(cl, 2) : CXYString<wchar_t>(L"\t")));
     }},
    {"CSVVersTableau",
     [](CAppelIntegre& cl) {
       // The third argument is the column separator, not the row separator as in
       // ChaineVersTableau, since CSV rows have a fixed one.
       cl.clComposante().CSVVersTableau(str(cl, 0), cl.pPointeur(1),
                                        cl.nNbArgument() >= 3 ? str(cl, 2) : CXYString<wchar_t>(L";"));
     }},
    {"TableauVersCSV",
     [](CAppelIntegre& cl) {
       cl.SetChaine(cl.clComposante().TableauVersCSV(cl.pPointeur(0),
                                                     cl.nNbArgument() >= 2 ? str(cl, 1) : CXYString<wchar_t>(L";")));
     }},
};

}  // namespace

// The span refers to the static table without copying it, so it stays valid for the whole run, and
// its length follows the number of rows.
std::span<const STMethodeIntegree> MethodesConteneur() { return gtabConteneur; }

}  // namespace vj
