// The machine's side of arrays: Dimension and TableauInfo, dynamic arrays
// made from compiled code and for other libraries, raw element addresses,
// and the comparison procedures that sorts and searches call.
//
// Size operands come from the code or the stack: more than ten (the
// array's limit) are refused with user error 2303 (ten dimensions, the
// count given) before anything is read into the ten-entry size table.
#include <cstring>

#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "include/IObjetComposante.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

// Reads size operands, from the stack or from a caller's table, into fixed tables of ten entries,
// and builds or resizes arrays from them. Compiled code goes through the stack: sizes are popped,
// the element type is then read from the code stream, and the new array is pushed in their place.
// The builders return an array that already carries one reference, handed to the slot or to the
// caller. Resizing and the count query share one entry, told apart by the number of parameters.
// Comparison callbacks lay out a return slot and two objects on the machine's stack and leave its
// depth as it was, on success or failure.
extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr u16 kTYPE_ENTIER = 8;
constexpr u16 kTYPE_BOOL = 1;
constexpr u16 kTYPE_TABLEAU_FIXE = 34;
constexpr u16 kTYPE_DINO = 111;
constexpr u16 kTYPE_DINO_DYN = 4207;
constexpr int kLIEU_ADRESSE_ACCESSEUR = 173;
constexpr u32 kOPTION_ACCESSEURS = 0x10;  // elements reached through accessors: no raw address
constexpr int kINFO_ATTRIBUT = 0x1000001;  // TableauInfo: a declaration attribute by its identifier
// Loading options of a type element by the code version.
unsigned int nOptionsTypeCode(u32 nVersion) {
  // Tested from the oldest version up, so the first match wins: version 150 gives 514, 300 gives
  // 512, and 510 or later gives 0.
  if (nVersion < 200) return 514;
  if (nVersion < 510) return 512;
  return 0;
}

void EcritEntier(CAny* pcl, i32 n) {
  // The type comes first: the kind fetched on the next line is the one that writes the value, and
  // it must be the integer's.
  pcl->__SetType(kTYPE_ENTIER);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}
void EcritBooleen(CAny* pcl, bool b) {
  // The kind is given the address of a 32-bit integer holding exactly 0 or 1, not the address of
  // the bool.
  const i32 n = b ? 1 : 0;
  pcl->__SetType(kTYPE_BOOL);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

// The result is false in every case, so a caller can refuse and return in one statement. The error
// object may be null; the refusal is then silent.
bool bRefuseDimensions(CXError* pclErreur, int n) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_NB_INDICE, CKLCommunArray::kNB_DIM_MAX, n);
  }
  return false;
}

// A slot as a 32-bit integer: an integer directly, any other prepared and
// read.
bool bLitEntier(CSLevel* pcl, int& n, CVM* pclVM, CXError* pclErreur) {
  // The masked type is compared, and a slot that already holds an integer is read without being
  // modified. For any other type the value is prepared in the slot itself, and either of the two
  // steps can fail with the error in pclErreur.
  if (pcl->wGetTypeMasque() == kTYPE_ENTIER) {
    n = pcl->Lit<i32>();
    return true;
  }
  if (pcl->ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  return pcl->bGetIntDirect(n, 0, pclErreur);
}
}  // namespace

// ---- Types and construction ------------------------------------------------------------

bool CVM::__bDeserialiseTypeElement(CTypeCommun& clType) {
  // The stream holds a 32-bit length, then that many bytes. Both are consumed before any decoding,
  // so the stream stands after the type element even when decoding fails.
  const u32 n = nLitDMot(m_pclCodeExec);
  const u8* pby = pbyLitOctets(m_pclCodeExec, n);
  // Without a procedure the version is taken as 600, which gives loading options 0.
  const u32 nVersion = m_pclCodeExec->m_pclTraitement != nullptr ? m_pclCodeExec->m_pclTraitement->nGetVersionCode() : 600;
  CVJBufferMark clBuffer;
  clBuffer.Set(pby, static_cast<unsigned long>(n));
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  clType = CTypeCommun();
  bool b = false;
  // A CXError thrown while decoding is turned into an ordinary failure here, so callers have only
  // the boolean to test.
  try {
    IGestType* piGestType = m_pclCodeExec->m_pclTraitement != nullptr ? m_pclCodeExec->m_pclTraitement->piGestTypeElement() : nullptr;
    b = clType.bDeserialiseTypeElement(clBuffer, nOptionsTypeCode(nVersion), piGestType, nullptr);
  } catch (const CXError&) {
    b = false;
  }
  // A failed decoding may have filled part of the type, so it is reset: the caller gets either a
  // complete type or a default one.
  if (!b) {
    clType = CTypeCommun();
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessageNoFormat(L"type element");
  }
  return b;
}

// Returns null on failure, with the error in m_clErreur. On success the single reference belongs
// to pclNiveau when one is given, and the returned pointer is then only borrowed; without a slot,
// the caller must release the array.
CObjetTableau* CVM::__pclConstruitTableauDynamique(int nNbDim, const int* pnDim, const CTypeCommun& clType,
                                                   CSLevel* pclNiveau) {
  // Checked here as well as in the instruction, since the count and the table come from the
  // caller. Zero dimensions are let through to the allocation.
  if (nNbDim < 0 || nNbDim > CKLCommunArray::kNB_DIM_MAX) {
    bRefuseDimensions(&m_clErreur, nNbDim);
    return nullptr;
  }
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclTableau->vAddRef();  // the maker's reference
  pclTableau->SetTypeElement(clType);
  if (!pclTableau->bAllocDynamique(nNbDim, pnDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, this, &m_clErreur)) {
    // Gives back the maker's reference, the only one taken here, so the half-built array does not
    // stay behind.
    pclTableau->vRelease();
    return nullptr;
  }
  if (pclNiveau != nullptr) {
    // The slot takes the maker's reference: it is the only holder.
    pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
    pclNiveau->SetPointeur(pclTableau);
  }
  return pclTableau;
}

// Operands in the code are one byte for the number of dimensions, then the element type; the sizes
// are on the stack. The stack shrinks by k slots and grows by one.
void CVM::__CreeInstanceDynamiqueTableau() {
  const u8 k = nLitOctet(m_pclCodeExec);
  // The stack depth is checked along with the limit, since the loop below pops k slots without
  // looking again.
  if (k > CKLCommunArray::kNB_DIM_MAX || nGetNbNiveaux() < k) {
    bRefuseDimensions(&m_clErreur, k);
    __bSignaleErreurNiveau3();
    return;
  }
  int tabDim[CKLCommunArray::kNB_DIM_MAX] = {};
  // The top slot is the last dimension.
  for (int i = k - 1; i >= 0; --i) {
    CSLevel* pcl = m_pclSommetPile - 1;
    int n = 0;
    // The slot is popped on both paths, but only after it has been read or the read has failed.
    if (!bLitEntier(pcl, n, this, &m_clErreur)) {
      bDepileNiveau(1);
      if (!__bSignaleErreurNiveau3()) {
        // Drops the sizes not read yet. With k = 3 and a failure on the last size (i = 2), one
        // slot is already gone and two remain, so i is exactly the number left to drop.
        bDepileNiveau(i);
        return;
      }
    } else {
      bDepileNiveau(1);
    }
    tabDim[i] = n;
  }
  CTypeCommun clType;
  if (!__bDeserialiseTypeElement(clType)) {
    __bSignaleErreurNiveau3();
    return;
  }
  // This is the free slot just above the top. It is emptied before use and counted only by the
  // increment at the end, so a failed construction leaves nothing on the stack.
  CSLevel* pcl = m_pclSommetPile;
  pcl->__Vide();
  if (__pclConstruitTableauDynamique(k, tabDim, clType, pcl) == nullptr) {
    pcl->__Vide();
    __bSignaleErreurNiveau3();
    return;
  }
  ++m_pclSommetPile;
}

// ---- Dimension ----------------------------------------------------------------------------

bool CVM::bDimension(int nNbParam, unsigned long* pnResultat, CXError* pclErreur) {
  // One parameter asks for a size; more than one resizes, the first being the array and the others
  // its new dimensions. The parameters are left on the stack in both forms.
  if (nNbParam < 1 || nGetNbNiveaux() < nNbParam) return false;
  if (nNbParam == 1) {
    CSLevel* pcl = m_pclSommetPile - 1;
    const u16 w = pcl->wGetTypeMasque();
    if (w == CTypeCommun::kTYPE_TABLEAU_DYN) {
      auto* pclTableau = static_cast<CObjetTableau*>(pcl->pGetPointeur());
      // Declared outside the test so that it lives until the return, covering the element count
      // read after the access check. An array that fails the check counts as 0 elements, with no
      // error, since a null error object is passed.
      XISectionCritiqueRelease clSection;
      *pnResultat = 0;
      if (CObjetTableau::s_eValideAcces(pclTableau, 0, clSection, this, nullptr) == 0) {
        *pnResultat = static_cast<unsigned long>(pclTableau->nGetNbElement());
      }
      return true;
    }
    // An object reports its own size, and a null object counts as 0.
    if (pcl->wGetType() == CTypeCommun::kTYPE_OBJET) {
      auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
      *pnResultat = pclObjet != nullptr ? static_cast<unsigned long>(pclObjet->vnGetSize(this, pclErreur)) : 0;
      return true;
    }
    if (w == kTYPE_DINO || w == kTYPE_DINO_DYN) {
      // A native object reports its own dimension.
      *pnResultat = static_cast<unsigned long>(CObjetDINO::s_nGetDimension(static_cast<CObjetDINO*>(pcl->pGetPointeur())));
      return true;
    }
    *pnResultat = static_cast<unsigned long>(pcl->clGetType().nGetSize());
    return true;
  }
  // With three parameters the array is three slots below the top and its two sizes are above it.
  CSLevel* pclPremier = m_pclSommetPile - nNbParam;
  u16 wPlein = 0;
  CGeneriqueObjet* pclObjet = nullptr;
  if (pclPremier->wGetType() == CTypeCommun::kTYPE_OBJET) {
    pclObjet = static_cast<CGeneriqueObjet*>(pclPremier->pGetPointeur());
    // The null flag is masked out so that it does not spoil the comparison with the plain array
    // type. If the slot holds no object, wPlein stays 0 and the "not an array" error follows.
    if (pclObjet != nullptr) wPlein = static_cast<u16>(pclObjet->vwGetFullType(this) & ~CTypeCommun::kFLAG_NULL);
  }
  if (wPlein != CTypeCommun::kTYPE_TABLEAU_DYN) {
    if (pclErreur != nullptr) {
      // A fixed array gets an error of its own, as it is an array but cannot be resized this way.
      pclErreur->SetUserError(&gstMyModuleInfo0, wPlein == kTYPE_TABLEAU_FIXE ? ERR_VM_DIMENSION_TABLEAU_FIXE
                                                                              : ERR_VM_DIMENSION_PAS_TABLEAU);
    }
    return false;
  }
  CObjetTableau* pclTableau = pclObjet->vpclGetTableau(this, pclErreur).pclObjet;
  if (pclTableau == nullptr) return false;
  return __bChangeDimensionTableau(pclTableau, nNbParam - 1, pnResultat, pclErreur);
}

bool CVM::__bChangeDimensionTableau(CObjetTableau* pclTableau, int nNbDim, unsigned long* pnResultat,
                                    CXError* pclErreur) {
  // The depth is checked because the sizes are read at m_pclSommetPile - nNbDim and above.
  if (nNbDim > CKLCommunArray::kNB_DIM_MAX || nNbDim < 0 || nGetNbNiveaux() < nNbDim) {
    return bRefuseDimensions(pclErreur, nNbDim);
  }
  XISectionCritiqueRelease clSection;
  // Write access is asked for, with errors reported. The section filled here stays alive until the
  // function returns, so it covers the reading of the sizes, the resize and the final count.
  if (CObjetTableau::s_eValideAcces(pclTableau, CObjetTableau::kDEMANDE_ERREUR | CObjetTableau::kDEMANDE_ECRITURE,
                                    clSection, this, pclErreur) != 0) {
    return false;
  }
  int tabDim[CKLCommunArray::kNB_DIM_MAX] = {};
  for (int i = 0; i < nNbDim; ++i) {
    // The top slot is the last dimension.
    CSLevel* pcl = m_pclSommetPile - nNbDim + i;
    // A size that cannot be read stops everything before the array is touched, so the old
    // dimensions stay.
    if (!bLitEntier(pcl, tabDim[i], this, pclErreur)) return false;
  }
  // The element count is read back after the attempt whether or not it succeeded, so the caller
  // sees the array's actual state.
  const bool b = pclTableau->bChangeDimensionTableau_USC(nNbDim, tabDim, this, pclErreur);
  *pnResultat = static_cast<unsigned long>(pclTableau->nGetNbElement());
  return b;
}

// ---- TableauInfo --------------------------------------------------------------------------

namespace {
// The element type code as TableauInfo reports it.
int nTypeRapporte(u16 wBase, bool b8Bits) {
  switch (wBase) {
    case 14: return 8;
    case 18: return 19;
    case 110:
      // Needs both an 8-bit string mode and one of the option bits: type 110 then gives 19,
      // otherwise 16. The group below depends on the string mode alone.
      return b8Bits && (CInformationDLL::ms_dwOptions & 0x89082u) != 0 ? 19 : 16;
    case 121: case 122: case 126: case 127: case 130: case 131:
      return b8Bits ? 19 : 16;
    case 128: return 24;
    case 129: return 25;
    case 134: return 20;
    default: return wBase;
  }
}
}  // namespace

void CVM::TableauInfo(CObjetTableau* pclTableau, int nInfo, int nParam, CAny* pclResultat, CXError* pclErreur) {
  if (pclTableau == nullptr) {
    EcritEntier(pclResultat, 0);
    return;
  }
  const int nDim = pclTableau->nGetNbDim();
  // Multiplied in 64 bits. With no dimension the product stays 1, not 0.
  i64 nProduit = 1;
  for (int i = 0; i < nDim; ++i) nProduit *= pclTableau->nGetDim(i);
  switch (nInfo) {
    case 1: EcritEntier(pclResultat, nDim); break;
    case 2: {
      // Dimensions are numbered from 1 here and from 0 in the array: nParam = 2 reads nGetDim(1).
      // The value 0x7FFFFFFF selects the first dimension, and a number out of range gives 0.
      const int n = nParam == 0x7FFFFFFF ? 1 : nParam;
      EcritEntier(pclResultat, n < 1 || n > nDim ? 0 : pclTableau->nGetDim(n - 1));
      break;
    }
    case 3: {
      // The string mode comes from the running procedure; without one, the Unicode mode is used.
      const CCompatAnsiUnicode& cl = m_pclCodeExec != nullptr && m_pclCodeExec->m_pclTraitement != nullptr
                                         ? m_pclCodeExec->m_pclTraitement->clGetCompat()
                                         : CCompatAnsiUnicode::Unicode;
      const bool b8Bits = cl.nGetType() == 1 || cl.nGetType() == 2;
      EcritEntier(pclResultat, nTypeRapporte(pclTableau->clGetTypeElement().nGetTypeBase(), b8Bits));
      break;
    }
    case 4: EcritEntier(pclResultat, pclTableau->nGetTailleElement()); break;
    case 5: EcritEntier(pclResultat, static_cast<int>(pclTableau->nGetTailleElement() * i64{pclTableau->nGetNbElement()})); break;
    case 6: EcritBooleen(pclResultat, pclTableau->eGetGenre() != CObjetTableau::ARRAY_FIXE); break;
    case 7: EcritEntier(pclResultat, static_cast<int>(nProduit)); break;
    // This value and the next exist for two-dimensional arrays only. A 4 by 5 array gives 4 here,
    // 5 for the next and 20 for the product above; any other shape gives 0 for both.
    case 8: EcritEntier(pclResultat, nDim == 2 ? pclTableau->nGetDim(0) : 0); break;
    case 9: EcritEntier(pclResultat, nDim == 2 ? pclTableau->nGetDim(1) : 0); break;
    case 10: EcritBooleen(pclResultat, false); break;
    case 11: EcritEntier(pclResultat, 0); break;
    case 13: EcritBooleen(pclResultat, (pclTableau->nGetFlags() & CObjetTableau::kFLAG_AFFECTATION) != 0); break;
    case 14: {
      const u32 n = pclTableau->nGetFlags() & (CObjetTableau::kFLAG_AGRANDISSEMENT_1 | CObjetTableau::kFLAG_AGRANDISSEMENT_2);
      if (n == CObjetTableau::kFLAG_AGRANDISSEMENT_1) EcritEntier(pclResultat, 1);
      if (n == CObjetTableau::kFLAG_AGRANDISSEMENT_2) EcritEntier(pclResultat, 2);
      if (n == 0) EcritEntier(pclResultat, 0);
      break;
    }
    case 12: {
      // The type definition of the elements (an object; null when none).
      CConstructeurDefinitionType clConstructeur(this, pclErreur);
      CMemoireKL::OperationReflexion(clConstructeur, nullptr, pclTableau->clGetTypeElement());
      CObjetDefinitionType* pclDefinition = clConstructeur.pclGetDefinition(
          CConstructeurDefinitionType::AVEC_REFERENCE, CConstructeurDefinitionType::EFFACE_ERREUR);
      IObjetComposante* piComposante = pclDefinition != nullptr ? pclDefinition->vpiGetObjetComposante() : nullptr;
      pclResultat->__SetType(kTYPE_DINO);
      pclResultat->pclGetKind()->SetValue(static_cast<const void*>(piComposante));
      pclResultat->SetFlags(0);
      // The value holds its own reference.
      if (pclDefinition != nullptr) pclDefinition->vRelease();
      break;
    }
    case kINFO_ATTRIBUT: {
      // The declaration attribute of that identifier, written by itself.
      CChercheAttributCommun clCherche(static_cast<IAttributExtension::ETypeAttribut>(nParam));
      pclTableau->clGetAttributs().bParcours(clCherche);
      // When no such attribute is found, the result is left as the caller passed it.
      if (clCherche.m_pclTrouve != nullptr) clCherche.m_pclTrouve->vRemplitValeur(*pclResultat);
      break;
    }
    // An unknown request writes nothing, so the caller must have set the result beforehand.
    default:
      break;
  }
}

// ---- Arrays for other libraries ------------------------------------------------------------

CKLCommunArray* CVM::vpclGetKLArray(unsigned short nType, int nNbDim, int* pnDim) {
  // Null is the only sign of failure here: neither this refusal nor a failed allocation reports an
  // error.
  if (nNbDim < 0 || nNbDim > CKLCommunArray::kNB_DIM_MAX) return nullptr;
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclTableau->vAddRef();  // the caller's
  pclTableau->SetTypeElement(CTypeCommun(nType));
  // Elements that are themselves dynamic arrays are allocated with the initialisation argument at
  // 0; other types use 1, as for arrays made by compiled code.
  const bool bInit = nType != CTypeCommun::kTYPE_TABLEAU_DYN;
  if (!pclTableau->bAllocDynamique(nNbDim, pnDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, bInit ? 1 : 0, this,
                                   nullptr)) {
    pclTableau->vRelease();
    return nullptr;
  }
  return pclTableau;
}

int CVM::nGetTailleElement(CKLCommunArray* pclTableau) {
  return pclTableau != nullptr ? pclTableau->nGetTailleElement() : 0;
}

unsigned char* CVM::pbyGetAdresseElement(CKLCommunArray* pclTableau, int nNbIndice, int* pnIndice,
                                         CXError* pclErreur) {
  // Gives null for a null pointer and for any array that is not a CObjetTableau; no error is set
  // in either case.
  auto* pcl = dynamic_cast<CObjetTableau*>(pclTableau);
  if (pcl == nullptr) return nullptr;
  // The flag alone does not refuse the address: an array with accessors that also has storage goes
  // on to the normal computation.
  if ((pcl->nGetFlags() & kOPTION_ACCESSEURS) != 0 && pcl->pbyGetStockage() == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
      pclErreur->AddDebugMessagePrintf(L"UEL = %d", kLIEU_ADRESSE_ACCESSEUR);
    }
    return nullptr;
  }
  return pcl->__pbyGetAdresseElement_USC(nullptr, nNbIndice, 0, pnIndice, 0, this, pclErreur);
}

// ---- Comparison procedures ------------------------------------------------------------------

bool CVM::__bAppelleCallbackComparaison(CDelegue* pclDelegue, int nNbParam, int& nResultat) {
  // Expects the return slot already pushed with the nNbParam arguments above it. With two
  // arguments it is the third slot from the top.
  CSLevel* pclRetour = m_pclSommetPile - nNbParam - 1;
  m_clInfoProchainAppel.SetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR, reinterpret_cast<std::uintptr_t>(pclRetour));
  // Kept as an index from the base of the stack, and the slot is found again from the top after
  // the call, so nothing relies on the old pointer once the procedure has run.
  const int nNiveauRetour = static_cast<int>(pclRetour - m_pclDebutPile);
  const bool b = bExecuteTraitement(pclDelegue, nNbParam, &m_clErreur, 0);
  const wchar_t* pszNom = pclDelegue != nullptr ? pclDelegue->vpszGetNom() : L"";
  if (!b) {
    // A procedure that returned nothing is reported as a callback without an integer, with its
    // name; other errors are kept as they are.
    if (m_clErreur.nGetUserErrorCode() == ERR_VM_PROCEDURE_SANS_VALEUR) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CALLBACK_SANS_ENTIER, pszNom != nullptr ? pszNom : L"");
    }
    // Drops the return slot too, along with whatever the failed call left above it.
    DepileVersNiveau(nNiveauRetour);
    return false;
  }
  // The return slot is the top one after the call.
  DepileVersNiveau(nNiveauRetour + 1);
  CSLevel* pcl = m_pclSommetPile - 1;
  // The type must be exactly the integer type: unlike size operands, a result of another type is
  // not converted but refused.
  if (pcl->wGetType() != kTYPE_ENTIER) {
    bDepileNiveau(1);
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CALLBACK_SANS_ENTIER, pszNom != nullptr ? pszNom : L"");
    return false;
  }
  nResultat = pcl->Lit<i32>();
  bDepileNiveau(1);
  return true;
}

bool CVM::bCallbackComparaison(CDelegue* pclDelegue, CGeneriqueObjet* pclA, CGeneriqueObjet* pclB, int& nResultat,
                               CXError* pclErreur) {
  // The return slot goes first, below the arguments, where the call looks for it. It is emptied
  // because a slot may still hold an earlier value.
  CSLevel* pcl = pclEmpileNiveau();
  pcl->__Vide();
  for (CGeneriqueObjet* pclObjet : {pclA, pclB}) {
    pcl = pclEmpileNiveau();
    // Each slot gets a reference of its own, so unwinding the stack does not consume the caller's.
    // A null object is passed on as a null object.
    if (pclObjet != nullptr) pclObjet->vAddRef();
    pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
    pcl->SetPointeur(pclObjet);
  }
  const bool b = __bAppelleCallbackComparaison(pclDelegue, 2, nResultat);
  // The call reports into m_clErreur, so the error is copied out only when the caller gave a
  // different object. On failure nResultat is not written.
  if (!b && pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(m_clErreur);
  return b;
}

}  // namespace vj
