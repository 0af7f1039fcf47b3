/*
 * Wraps one treatment in a native entry point and carries calls made through it into the machine.
 * Construction derives the exit record, then a libffi type and a cell size for each declared
 * parameter, and prepares the closure over them. A native call reaches the handler, which packs
 * the arguments by those cell sizes and passes them to CVM::nExecuteCallBack. The closure keeps
 * pointers to this object, its call interface and its type table, so the object must outlive every
 * use of the address.
 */
#include "vm/code/CCodeCallBack.h"

#include <cstring>

#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// The exit record's restoring part (EDI, ESI, EBX, ESP from EBP, EBP).
constexpr u8 kRESTAURE[] = {0x5F, 0x5E, 0x5B, 0x8B, 0xE5, 0x5D};

// The cell of a parameter in the pusher's layout, and its libffi type.
struct STCellule {
  // Must equal the size of pType's C type: the handler copies this many bytes from the storage
  // libffi gives for the argument.
  u8 nTaille;
  ffi_type* pType;
};
STCellule stCellule(u16 wType) {
  switch (wType) {
    case 5:  // unsigned 64-bit
      return {8, &ffi_type_uint64};
    case 9:  // signed 64-bit
      return {8, &ffi_type_sint64};
    case 11:  // real 4
      return {4, &ffi_type_float};
    case 12:  // real 8
      return {8, &ffi_type_double};
    case 14:  // unsigned pointer-sized
    case 16:  // address of a wide text
    case 19:  // address of an 8-bit text
      return {static_cast<u8>(sizeof(void*)), &ffi_type_pointer};
    default:
      return {4, &ffi_type_uint32};
  }
}

}  // namespace

CCodeCallBack::CCodeCallBack(CInstanceClasse* pclInstance, CCodeTraitement* pclTraitement, CVM* pclVM)
    : m_pclTraitement(pclTraitement), m_pclVM(pclVM), m_pclInstance(pclInstance) {
  __ConstruitSortie();
  if (!__bConstruitClosure()) {
    // The allocation may have succeeded and set m_pEntree before the preparation failed; clearing
    // it is what makes bValide() answer false.
    if (m_pclClosure != nullptr) ffi_closure_free(m_pclClosure);
    m_pclClosure = nullptr;
    m_pEntree = nullptr;
  }
  // The two counts on the instance.
  if (m_pclInstance != nullptr) m_pclInstance->AjouteReference();
}

CCodeCallBack::~CCodeCallBack() {
  if (m_pclClosure != nullptr) ffi_closure_free(m_pclClosure);
  if (m_pclInstance != nullptr) CKLClass::s_bLibereInstance(m_pclInstance, 0, m_pclVM);
}

void CCodeCallBack::__ConstruitSortie() {
  std::memcpy(m_tabSortie, kRESTAURE, sizeof kRESTAURE);
  int nConvention = 0;
  const CCodeInfo* pclInfo = m_pclTraitement != nullptr ? m_pclTraitement->pclGetDescription() : nullptr;
  if (pclInfo != nullptr && pclInfo->m_pclAttributs != nullptr) {
    CChercheAttributCommun clCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_CONVENTION));
    pclInfo->m_pclAttributs->bParcours(clCherche);
    if (clCherche.m_pclTrouve != nullptr) nConvention = clCherche.m_pclTrouve->vnGetValeur();
  }
  // A value above 1 can only come from the treatment's description, so m_pclTraitement is not null
  // in this branch.
  if (nConvention > 1) {
    m_nTailleRetiree = m_pclTraitement->nGetTailleParametreCallback();
    m_tabSortie[sizeof kRESTAURE] = kOCTET_RETOUR_RETIRE;
    // The count is stored low byte first: 12 bytes of arguments give C2 0C 00, and 260 give C2 04
    // 01.
    m_tabSortie[sizeof kRESTAURE + 1] = static_cast<u8>(m_nTailleRetiree & 0xFF);
    m_tabSortie[sizeof kRESTAURE + 2] = static_cast<u8>((m_nTailleRetiree >> 8) & 0xFF);
    m_nTailleSortie = static_cast<int>(sizeof kRESTAURE) + 3;
  } else {
    m_tabSortie[sizeof kRESTAURE] = kOCTET_RETOUR;
    m_nTailleSortie = static_cast<int>(sizeof kRESTAURE) + 1;
  }
}

bool CCodeCallBack::__bConstruitClosure() {
  const int n = m_pclTraitement != nullptr ? m_pclTraitement->nGetNbParamMax() : 0;
  m_tabType.reserve(static_cast<std::size_t>(n));
  m_tabCellule.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const CDescVariable* pcl = m_pclTraitement->pclGetDescParametre(i);
    // A parameter without a description counts as type 0 and takes the default 4-byte cell.
    const STCellule st = stCellule(pcl != nullptr ? static_cast<u16>(pcl->m_wType & CTypeCommun::kMASQUE_NULL) : 0);
    m_tabType.push_back(st.pType);
    m_tabCellule.push_back(st.nTaille);
  }
  // The call interface keeps the pointer to the type table, which must be complete here and not
  // grow afterwards.
  if (ffi_prep_cif(&m_stCif, FFI_DEFAULT_ABI, static_cast<unsigned int>(n), &ffi_type_sint32,
                   m_tabType.empty() ? nullptr : m_tabType.data()) != FFI_OK) {
    return false;
  }
  // libffi gives two addresses: the returned one is for preparing and freeing the closure,
  // m_pEntree is the one native code calls.
  m_pclClosure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &m_pEntree));
  if (m_pclClosure == nullptr) return false;
  return ffi_prep_closure_loc(m_pclClosure, &m_stCif, &CCodeCallBack::__AppelCallBack, this, m_pEntree) == FFI_OK;
}

void CCodeCallBack::__AppelCallBack(ffi_cif*, void* pRetour, void** tabArgument, void* pUtilisateur) {
  auto* pcl = static_cast<CCodeCallBack*>(pUtilisateur);
  // The arguments as the pusher reads them: one cell after the other.
  std::size_t nTaille = 0;
  for (u8 n : pcl->m_tabCellule) nTaille += n;
  // The buffer belongs to this call, so nested or simultaneous calls do not share cells.
  std::vector<unsigned char> tabCellule(nTaille);
  std::size_t nPosition = 0;
  for (std::size_t i = 0; i < pcl->m_tabCellule.size(); ++i) {
    // Cells follow each other without padding: sizes 4, 8, 4 lie at offsets 0, 4 and 12, so an
    // 8-byte value may be unaligned and is copied bytewise.
    std::memcpy(tabCellule.data() + nPosition, tabArgument[i], pcl->m_tabCellule[i]);
    nPosition += pcl->m_tabCellule[i];
  }
  const int nResultat = pcl->__nAppelCallBack(tabCellule.data());
  // libffi widens a small integer result to a full register.
  *static_cast<ffi_arg*>(pRetour) = static_cast<ffi_arg>(static_cast<ffi_sarg>(nResultat));
}

// No length is passed: the caller's buffer must hold all the cells, in the order and sizes of
// m_tabCellule.
int CCodeCallBack::__nAppelCallBack(const unsigned char* pbyParametre) {
  return CVM::nExecuteCallBack(m_pclVM, m_pclTraitement, m_pclInstance, const_cast<unsigned char*>(pbyParametre));
}

}  // namespace vj
