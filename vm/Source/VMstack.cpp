// The stack slot: ending, copying and moving by type, slots of several
// values, and the exchange with dynamic values.
//
// By the slot's type (null flag masked):
//   type                         word 0                  Purge                      Copie
//   0-12, 14, 15, 17, 24-27, 81, in place                  -                          -
//   128, 129, 135, 150, 151
//   13                           decimal (value factory) factory frees it           factory copy
//   16, 19, 28, 148, 149         shared block or null    one reference dropped      one reference added
//   30, 65                       counted object          its release                count added
//   34, 36                       memory (not owned)      descriptor reset           descriptor copied
//   37                           instance, manipulator   descriptor reset, instance both counts added
//                                                        reference released
//   53-55, 57, 61, 62, 70, 89,   object                  its home's release         its home's reference
//   108, 109, 111, 113, 124,
//   125, 136, 138, 144,
//   0x1022, 0x1024
//   83                           CAny array, count       values ended, array freed  deep copy
//   139, 146                     slot array, count       slots ended, array freed   each slot copied
//   140                          slot array, count       slots ended, array freed   the first slot copied
//   0xFE00                       value object            vRelease                   vAddRef
#include "vm/Source/VMstack.h"

#include <new>

#include "include/IDecimal.h"
#include "include/IInterfaceObjetBase.h"
#include "include/IObjetAPCode.h"
#include "util/strings/CXYStringArray.h"
#include "vm/utilities/CKLArray.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/STTabAny.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

// Default-built, so type 0 and owner 0. s_clGetValeurMultiTypeParType returns a reference to this
// shared object when a slot has no values.
const CSLevel CSLevel::NiveauEMPTY;

namespace {

// Kind 0 stands for no date or time and matches nothing, so 8 against 8 is false here and is left
// to s_bIdentique. 24 against 128 gives 1 and 1, a match; 24 against 25 gives 1 and 2, none.
bool bDateEquivalente(u16 a, u16 b) {
  const auto Genre = [](u16 w) -> int {
    if (w == 24 || w == 128) return 1;
    if (w == 25 || w == 129) return 2;
    return 0;
  };
  return Genre(a) != 0 && Genre(a) == Genre(b);
}

// The slot's null flag is masked for the date test but wType is used as given, so callers pass a
// word without the flag.
bool bTypeCorrespond(const CSLevel& cl, u16 wType) {
  const u16 w = cl.wGetTypeMasque();
  if (bDateEquivalente(w, wType)) return true;
  return CTypeCommun::s_bIdentique(cl.clGetType(), CTypeCommun(wType));
}

}  // namespace

// ---- Ending, copying, moving --------------------------------------------------------

namespace {
// Every type Purge ends something of is one bValeurSimple refuses: a type
// added to Purge is added to ms_tabCopieSimple's refusals too.
constexpr bool bPurgeEstRefusee(u16 w) {
  // The range test must come first because the copy table is indexed by the low byte alone: 0x1022
  // would be read as entry 0x22, which is 34, a different type.
  return (w & CTypeCommun::kMASQUE_NULL) >= 0x100 || !CSLevel::s_bCopieSimpleType(w);
}
// Checked at compile time against a list kept by hand. A case added to Purge is covered only once
// its type is added to this list as well.
static_assert([] {
  for (u16 w : {13, 16, 19, 28, 148, 149, 30, 65, 34, 36, 37, 111, 0x1024, 53, 54, 55, 61, 62, 70, 89, 109, 113, 136,
                138, 144, 0x1022, 58, 64, 82, 57, 125, 108, 124, int{CSLevel::kTYPE_TABLEAU_ANY},
                int{CSLevel::kTYPE_MULTI_VALEUR}, int{CSLevel::kTYPE_MULTI_TYPE}, int{CSLevel::kTYPE_PARAMETRES},
                int{CSLevel::kTYPE_OBJET}}) {
    if (!bPurgeEstRefusee(w)) return false;
  }
  return true;
}());
}  // namespace

// The type and the pointer are read once at the top because several cases reset the descriptor
// before they use them. Cases that release a pointer also clear it, so a second Purge of the same
// slot finds null and releases nothing more.
void CSLevel::Purge(CVM* pclVM) {
  const u16 w = wGetTypeMasque();
  void* p = pGetPointeur();
  switch (w) {
    case 13:
      if (p != nullptr && gpiVMFactory != nullptr) gpiVMFactory->LibereDecimal(static_cast<IDecimal*>(p));
      SetPointeur(nullptr);
      break;
    case 16: case 19: case 28: case 148: case 149:
      strblock::Libere(p);
      SetPointeur(nullptr);
      break;
    case 30: case 65:
      if (p != nullptr) static_cast<CVJUnknown*>(p)->dwRelease();
      SetPointeur(nullptr);
      break;
    // The memory belongs to someone else, so the pointer is left alone and just the descriptor
    // gives back what it links.
    case 34: case 36:
      m_clType.Init();
      break;
    case 37:
      m_clType.Init();
      if (p != nullptr) gpclServicesValeur->vLibereReferenceInstance(p, nullptr, pclVM);
      SetPointeur(nullptr);
      break;
    // The descriptor goes first, dropping its extra information, then the object is released with
    // the others below. The release still receives the right type because w was saved before Init.
    case 111: case 0x1024:
      m_clType.Init();
      [[fallthrough]];
    case 53: case 54: case 55: case 61: case 62: case 70: case 89: case 109: case 113: case 136:
    case 138: case 144: case 0x1022:
      if (p != nullptr) gpclServicesValeur->vLibereReference(w, p, pclVM);
      SetPointeur(nullptr);
      break;
    case 58:
      // The arrays built for a native call (from a list of values).
      delete static_cast<CXYStringArray<wchar_t>*>(p);
      SetPointeur(nullptr);
      break;
    case 64:
      delete static_cast<CKLINTArray*>(p);
      SetPointeur(nullptr);
      break;
    case 82:
      delete static_cast<CKLANYArray*>(p);
      SetPointeur(nullptr);
      break;
    case 57:
      // A control's interface, one reference held by the slot.
      if (p != nullptr) static_cast<IObjetAPCode*>(p)->vRelease();
      SetPointeur(nullptr);
      break;
    case 125:
      // A string array of a native call owns its strings.
      CVM::s_LibereTableauChaine(p);
      SetPointeur(nullptr);
      break;
    case 108: case 124:
      if (p != nullptr) static_cast<IInterfaceObjetBase*>(p)->vRelease();
      SetPointeur(nullptr);
      break;
    // delete[] runs the destructor of each CAny, which ends the values. The count returns to 0
    // with the pointer so that the two words keep agreeing.
    case kTYPE_TABLEAU_ANY:
      delete[] static_cast<CAny*>(p);
      SetPointeur(nullptr);
      Ecrit<int>(0, kOFFSET_MOT1);
      break;
    case kTYPE_MULTI_VALEUR: case kTYPE_MULTI_TYPE: case kTYPE_PARAMETRES:
      PurgeValeurMultiple(pclVM);
      break;
    case kTYPE_OBJET:
      if (p != nullptr) static_cast<CGeneriqueObjet*>(p)->vRelease();
      SetPointeur(nullptr);
      break;
    default:
      break;
  }
}

// The destructor of a slot releases nothing, so each element must be purged before delete[] or its
// references would leak. An element may itself hold several values, in which case Purge comes back
// here. The type word stays as it was.
void CSLevel::PurgeValeurMultiple(CVM* pclVM) {
  CSLevel* tab = __pclTableau();
  const int n = nGetCompte();
  if (tab != nullptr) {
    for (int i = 0; i < n; ++i) tab[i].Purge(pclVM);
    delete[] tab;
  }
  SetPointeur(nullptr);
  Ecrit<int>(0, kOFFSET_MOT1);
}

// Plain values leave through bCopieSimple. The rest is copied byte for byte first, then the switch
// makes the copied pointer legitimate by adding a reference, duplicating the data or dropping the
// pointer.
void CSLevel::Copie(const CSLevel* pclSource) {
  if (pclSource == this || bCopieSimple(pclSource)) return;
  const u16 w = pclSource->wGetTypeMasque();
  if (w == kTYPE_MULTI_TYPE) {
    // A multi-type slot copies into its first value.
    const CSLevel* tab = pclSource->__pclTableau();
    // The result has the type of the first value, not 140: a slot holding a 26 then a 24 copies as
    // a 26. With no value at all the copy becomes type 0.
    if (tab != nullptr && pclSource->nGetCompte() > 0) {
      Copie(&tab[0]);
    } else {
      SetTypeSimple(0, false);
    }
    return;
  }
  // From here until the switch has run, both slots hold the same pointer with a single reference
  // counted, so nothing may end either of them in between.
  std::memcpy(m_abyValeur, pclSource->m_abyValeur, sizeof m_abyValeur);
  m_clType.Copy(pclSource->m_clType);
  m_bProprietaire = pclSource->m_bProprietaire;
  void* p = pGetPointeur();
  // Every type treated below is one bCopieSimple refuses
  // (ms_tabCopieSimple): a type added here is added there too.
  switch (w) {
    case kTYPE_OBJET:
      if (p != nullptr) static_cast<CGeneriqueObjet*>(p)->vAddRef();
      break;
    case 0x1022: case 0x1024: case 53: case 54: case 55: case 61: case 62: case 70: case 109: case 111:
    case 113: case 136: case 138: case 144:
      if (p != nullptr) gpclServicesValeur->vAjouteReference(w, p);
      break;
    case 57:
      if (p != nullptr) static_cast<IObjetAPCode*>(p)->vAddRef();
      break;
    // The pointer is still the builder's, so the copy can be used only while that slot keeps its
    // array.
    case 58: case 64: case 82:
      // A native call's array stays with the slot that built it; a copy
      // only borrows it.
      m_bProprietaire = false;
      break;
    // A decimal is not shared: the factory makes a second one, so each slot frees its own. Without
    // a factory the copy holds null.
    case 13:
      SetPointeur(p != nullptr && gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(static_cast<IDecimal*>(p))
                                                          : nullptr);
      break;
    case 16: case 19: case 28: case 148: case 149:
      strblock::Partage(p);
      break;
    case 30: case 65:
      if (p != nullptr) static_cast<CVJUnknown*>(p)->dwAddRef();
      break;
    case 108: case 124:
      if (p != nullptr) static_cast<IInterfaceObjetBase*>(p)->vAddRef();
      break;
    case 37:
      if (p != nullptr) gpclServicesValeur->vAjouteReferenceInstance(p);
      break;
    case kTYPE_TABLEAU_ANY: {
      // The source array is noted before the pointer is cleared. If the allocation then throws,
      // this slot no longer points at an array that the source owns.
      const STTabAny tab{static_cast<CAny*>(p), pclSource->nGetCompte()};
      SetPointeur(nullptr);
      CopieTableauValeur(tab);
      break;
    }
    case kTYPE_MULTI_VALEUR: case kTYPE_PARAMETRES: {
      const CSLevel* tabSource = pclSource->__pclTableau();
      const int n = pclSource->nGetCompte();
      SetPointeur(nullptr);
      __PrepareTableau(w, n);
      // w had its null flag masked and __PrepareTableau stored it that way, so the source's full
      // word is put back here.
      m_clType.SetType(pclSource->wGetType());
      // Each element goes through Copie, so an element of type 140 is reduced to its first value
      // in the copy.
      for (int i = 0; i < n && tabSource != nullptr; ++i) __pclTableau()[i].Copie(&tabSource[i]);
      break;
    }
    default:
      // 89 and 125 are owned by one slot only; a copy does not get them.
      if (w == 89 || w == 125) {
        // The pointer came over with the bytes and has to be removed again, otherwise two slots
        // would release the one object. The copy ends as an empty slot.
        SetPointeur(nullptr);
        m_clType.SetType(0);
        m_bProprietaire = 0;
      }
      break;
  }
}

// What this slot held is overwritten without being released, so it must hold nothing to release.
void CSLevel::Take(CSLevel* pclSource) noexcept {
  if (pclSource == this) return;
  std::memcpy(m_abyValeur, pclSource->m_abyValeur, sizeof m_abyValeur);
  m_clType = std::move(pclSource->m_clType);
  m_bProprietaire = pclSource->m_bProprietaire;
  // The source's bytes stay in place, but with its type forgotten a later Purge of it does
  // nothing. GardeValeur and CopieValeurMultiple rely on this.
  pclSource->__Vide();
}

// ---- Slots of several values ----------------------------------------------------------

void CSLevel::__PrepareTableau(u16 wType, int n) {
  // A negative count is treated as 0, and 0 gives a null array with owner still 1. The previous
  // content is overwritten, not ended.
  if (n < 0) n = 0;
  SetTypeSimple(wType, true);
  SetPointeur(n > 0 ? new CSLevel[static_cast<std::size_t>(n)] : nullptr);
  Ecrit<int>(n, kOFFSET_MOT1);
}

// The values are duplicated before any field of the slot is written. A null table or a count below
// 1 gives an 83 slot with a null pointer and count 0.
void CSLevel::CopieTableauValeur(const STTabAny& tab) {
  const int n = tab.nNb > 0 && tab.pclTab != nullptr ? tab.nNb : 0;
  CAny* p = n > 0 ? new CAny[static_cast<std::size_t>(n)] : nullptr;
  for (int i = 0; i < n; ++i) p[i] = tab.pclTab[i];
  SetTypeSimple(kTYPE_TABLEAU_ANY, true);
  SetPointeur(p);
  Ecrit<int>(n, kOFFSET_MOT1);
}

void CSLevel::PrepareRetourMultiple(int n) { __PrepareTableau(kTYPE_MULTI_VALEUR, n); }

void CSLevel::PrepareRetourMultiType(int n) { __PrepareTableau(kTYPE_MULTI_TYPE, n); }

// The count is set to n at the start and cut back on failure. With n = 3 and the second value
// refused, the count becomes 1 and a later purge ends slot 0, while delete[] still frees all
// three.
bool CSLevel::EmpileMultiType(const CAny* tabValeurs, int n, CXError* pclErreur) {
  __PrepareTableau(kTYPE_MULTI_TYPE, n);
  CSLevel* tab = __pclTableau();
  for (int i = 0; i < n; ++i) {
    if (!tab[i].bConvertTypeANY(&tabValeurs[i], pclErreur)) {
      // The slots filled so far are those the slot owns; the rest are empty.
      Ecrit<int>(i, kOFFSET_MOT1);
      return false;
    }
  }
  return true;
}

// A null object gives a 139 slot with no values. The object keeps its array and count, but its
// slots are empty, so ending it later releases none of the moved values.
void CSLevel::CopieValeurMultiple(CObjetMultiValeur* pclObjet) {
  const int n = pclObjet != nullptr ? pclObjet->nGetNbNiveaux() : 0;
  __PrepareTableau(kTYPE_MULTI_VALEUR, n);
  for (int i = 0; i < n; ++i) __pclTableau()[i].Take(&pclObjet->pclGetNiveaux()[i]);
}

// The result is 139 whatever the source's type word. A source without an array gives count 0 even
// if its own count is not.
void CSLevel::CopieValeurMultiple(const CSLevel* pclSource) {
  const int n = pclSource->nGetCompte();
  const CSLevel* tabSource = pclSource->__pclTableau();
  __PrepareTableau(kTYPE_MULTI_VALEUR, tabSource != nullptr ? n : 0);
  for (int i = 0; i < n && tabSource != nullptr; ++i) __pclTableau()[i].Copie(&tabSource[i]);
}

// With several slots of the same type the lowest index wins. The default lets a caller choose
// between detecting a miss (-1) and falling back on the first value (0).
int CSLevel::__s_nGetIndiceValeurMultiType(const CSLevel* tabNiveaux, int n, u16 wType, int nDefaut) {
  for (int i = 0; i < n; ++i) {
    if (bTypeCorrespond(tabNiveaux[i], wType)) return i;
  }
  return nDefaut;
}

// The reference points into the slot's own array, so it is valid only until that slot is ended or
// refilled.
const CSLevel& CSLevel::s_clGetValeurMultiTypeParType(const CSLevel& clNiveau, u16 wType) {
  const CSLevel* tab = clNiveau.__pclTableau();
  const int n = clNiveau.nGetCompte();
  if (tab == nullptr || n < 1) return NiveauEMPTY;
  return tab[__s_nGetIndiceValeurMultiType(tab, n, wType, 0)];
}

// Priority follows the wanted list, not the slots. Wanting 26, 24, 25 from slots 25, 128: if 26
// finds none, 24 finds slot 1 and 25 finds slot 0, and slot 1 is returned.
const CSLevel* CSLevel::GetValeurMultiType(STChercheMultiType* tabCherche, int nCherche) const {
  const CSLevel* tab = __pclTableau();
  const int n = nGetCompte();
  if (tab == nullptr || n < 1) return nullptr;
  for (int k = 0; k < nCherche; ++k) {
    const int i = __s_nGetIndiceValeurMultiType(tab, n, tabCherche[k].wType, -1);
    tabCherche[k].pclTrouve = i >= 0 ? const_cast<CSLevel*>(&tab[i]) : nullptr;
    // This early return leaves pclTrouve of the later entries as the caller set it; otherwise each
    // entry is filled, with null for a type not found.
    if (k == 0 && i >= 0) return &tab[i];
  }
  for (int k = 1; k < nCherche; ++k) {
    if (tabCherche[k].pclTrouve != nullptr) return tabCherche[k].pclTrouve;
  }
  return &tab[0];
}

namespace {

// A 140 slot keeps slot i of its array; the others are ended.
void GardeValeur(CSLevel& cl, int i, CVM* pclVM) {
  CSLevel* tab = static_cast<CSLevel*>(cl.pGetPointeur());
  const int n = cl.nGetCompte();
  CSLevel clGarde;
  // The kept value must leave the array before the purge, which would end it. With 8, 16, 24 and i
  // = 1, the 16 moves out, the purge ends 8 and 24 and passes an empty slot 1, then the 16 moves
  // in. An index out of range leaves the slot empty.
  if (tab != nullptr && i >= 0 && i < n) clGarde.Take(&tab[i]);
  cl.PurgeValeurMultiple(pclVM);
  cl.__Vide();
  cl.Take(&clGarde);
}

}  // namespace

void CSLevel::EmpileValeurMultiType(CVM* pclVM) {
  if (wGetTypeMasque() != kTYPE_MULTI_TYPE) return;
  GardeValeur(*this, 0, pclVM);
}

void CSLevel::EmpileValeurMultiTypeParType(const CTypeCommun& clType, CVM* pclVM) {
  if (wGetTypeMasque() != kTYPE_MULTI_TYPE) return;
  // The null flag is masked because the search compares against bare types. The index is computed
  // before GardeValeur takes the array apart.
  GardeValeur(*this, __s_nGetIndiceValeurMultiType(__pclTableau(), nGetCompte(), clType.wGetTypeMasque(), 0), pclVM);
}

bool CSLevel::bPrepareAffectationDateHeure(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // The slot is both the holder of the object and the destination of its value. It is emptied
    // without a release so that the push can overwrite it, and pcl carries the reference until the
    // vRelease below, whether or not the push succeeds.
    __Vide();
    const bool bOk = pcl != nullptr && pcl->vbEmpile(this, pclVM, pclErreur, 0);
    if (pcl != nullptr) pcl->vRelease();
    if (!bOk) return false;
  }
  // Tested after the push because the object's value may itself be a 140 slot.
  if (wGetTypeMasque() != kTYPE_MULTI_TYPE) return true;
  const CSLevel* tab = __pclTableau();
  const int n = nGetCompte();
  // Each search starts over on the whole array, so a 26 placed last still wins over a 24 placed
  // first. The last search defaults to 0, which keeps the first value when no date or time is
  // found.
  int i = __s_nGetIndiceValeurMultiType(tab, n, 26, -1);
  if (i < 0) i = __s_nGetIndiceValeurMultiType(tab, n, 24, -1);
  if (i < 0) i = __s_nGetIndiceValeurMultiType(tab, n, 25, 0);
  GardeValeur(*this, i, pclVM);
  return true;
}

// ---- The multiple-value object -----------------------------------------------------------

CObjetMultiValeur::~CObjetMultiValeur() {
  // There is no machine at hand here, so the slots are purged with a null one.
  if (m_tabNiveaux != nullptr) {
    for (int i = 0; i < m_nNiveaux; ++i) m_tabNiveaux[i].Purge(nullptr);
    delete[] m_tabNiveaux;
  }
}

int CObjetMultiValeur::vAddRef() {
  // Relaxed order is enough: whoever adds a reference already holds one, so the object cannot
  // disappear meanwhile.
  return std::atomic_ref<i32>(m_nRef).fetch_add(1, std::memory_order_relaxed) + 1;
}

int CObjetMultiValeur::vRelease() {
  // Acquire-release makes what other threads wrote before dropping their reference visible to the
  // thread that deletes. The result is kept in n because m_nRef no longer exists after the delete.
  const i32 n = std::atomic_ref<i32>(m_nRef).fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

// The old slots are ended before the new ones are read, so tabNiveaux must not be this object's
// own array. The caller still owns the array it passed; a count below 1 just empties the object.
void CObjetMultiValeur::RecupereValeur(CSLevel* tabNiveaux, int n) {
  if (m_tabNiveaux != nullptr) {
    for (int i = 0; i < m_nNiveaux; ++i) m_tabNiveaux[i].Purge(nullptr);
    delete[] m_tabNiveaux;
  }
  m_nNiveaux = n > 0 ? n : 0;
  m_tabNiveaux = m_nNiveaux > 0 ? new CSLevel[static_cast<std::size_t>(m_nNiveaux)] : nullptr;
  for (int i = 0; i < m_nNiveaux; ++i) m_tabNiveaux[i].Take(&tabNiveaux[i]);
}

bool CObjetMultiValeur::bRemplitValeur(CSLevel* tabSlot, int nNb, CVM* pclVM, CXError* pclErreur) {
  RecupereValeur(nullptr, 0);
  if (nNb <= 0 || tabSlot == nullptr) return true;
  m_tabNiveaux = new CSLevel[static_cast<std::size_t>(nNb)];
  // The full count is set before filling because the new slots are empty and purging an empty slot
  // does nothing. A failure at rank 2 of 4 therefore leaves an array the destructor can walk
  // entirely.
  m_nNiveaux = nNb;
  for (int i = 0; i < nNb; ++i) {
    CSLevel& clSource = tabSlot[i];
    CSLevel& clCible = m_tabNiveaux[i];
    if (clSource.wGetType() == CSLevel::kTYPE_OBJET) {
      auto* pcl = static_cast<CGeneriqueObjet*>(clSource.pGetPointeur());
      // The source slot keeps its reference to the object, so there is no vRelease here, unlike in
      // bPrepareAffectationDateHeure.
      if (pcl == nullptr || !pcl->vbEmpile(&clCible, pclVM, pclErreur, 0)) return false;
    } else if (clSource.wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) {
      const auto* tab = static_cast<const CSLevel*>(clSource.pGetPointeur());
      if (tab != nullptr && clSource.nGetCompte() > 0) clCible.Copie(&tab[0]);
    } else {
      clCible.Copie(&clSource);
    }
  }
  return true;
}

// The caller becomes owner of the array and must purge each slot before delete[]. An object
// without values gives null and n = 0.
CSLevel* CObjetMultiValeur::pclDonneNiveaux(int& n) noexcept {
  CSLevel* tab = m_tabNiveaux;
  n = m_nNiveaux;
  m_tabNiveaux = nullptr;
  m_nNiveaux = 0;
  return tab;
}

}  // namespace vj
