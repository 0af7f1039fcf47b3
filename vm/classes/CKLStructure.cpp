/*
 * Creates a structure from description bytes and writes it back as a reference by name.
 * s_pclLitDescriptionCode obtains the object from the element, then vbLoad lets CKLClass read the
 * description before adjusting the dynamic array members. s_nOptionsDescriptionCode derives the
 * reader's options from the version of the compiled code.
 */
#include "vm/classes/CKLStructure.h"

#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/context/CElementExecution.h"

namespace vj {

namespace {
constexpr u16 kTYPE_TABLEAU_DYNAMIQUE = 0x1022;
constexpr unsigned int kOPT_TYPE_ETENDU = 0x10;
}  // namespace

CKLStructure::CKLStructure() { InitChargement(nullptr, nullptr, nullptr, 0); }

CKLStructure::~CKLStructure() = default;

unsigned int CKLStructure::s_nOptionsDescriptionCode(u32 nVersionCode) noexcept {
  unsigned int n = 0;
  // The tests add up: version 150 gives 0x202, version 300 gives 0x200, and 510 or later gives 0.
  if (nVersionCode < 200) n |= 1u << 1;
  if (nVersionCode < 510) n |= 1u << 9;
  return n;
}

CKLStructure* CKLStructure::s_pclLitDescriptionCode(CElementExecution* pclElement, const u8* pby, u32 n,
                                                    unsigned int nOptions, CXError* pclErreur) {
  if (pclElement == nullptr) return nullptr;
  CKLCommunClass* pclNouvelle = pclElement->vpclCreeStructure();
  if (pclNouvelle == nullptr) return nullptr;
  // This reference becomes the caller's on success; each failure path below gives it back.
  pclNouvelle->AddRef();
  auto* pcl = dynamic_cast<CKLStructure*>(pclNouvelle);
  if (pcl == nullptr) {
    pclNouvelle->Release();
    return nullptr;
  }
  CVJBufferMark clBuffer;
  // An empty description is still handed to the reader, which refuses it.
  if (n > 0) clBuffer.Set(pby, static_cast<unsigned long>(n));
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  bool b = false;
  try {
    b = pcl->vbLoad(clBuffer, nOptions, pclElement);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(&cl);
    pcl->Release();
    return nullptr;
  }
  if (!b) {
    const CXError* pclElementErreur = pclElement->vpclGetErreur();
    // The element's error is only a fallback: an error already present in pclErreur is kept.
    if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() == 0 && pclElementErreur != nullptr &&
        pclElementErreur->nGetUserErrorCode() != 0) {
      pclErreur->Copy(pclElementErreur);
    }
    pcl->Release();
    return nullptr;
  }
  return pcl;
}

bool CKLStructure::vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  if (!CKLClass::vbLoad(buffer, nOptions, piGestType)) return false;
  // Dynamic arrays declared with dimensions inside a structure.
  for (int i = 0; i < nGetNbMembre(); ++i) {
    CInfoMembre* p = pclGetMembreIndice(i);
    // Bit 0x0100 is masked out before the comparison, so 0x1122 matches as well as 0x1022.
    if (p == nullptr || (p->clType.wGetType() & ~0x0100u) != kTYPE_TABLEAU_DYNAMIQUE) continue;
    auto* pclTableau = dynamic_cast<CObjetTableau*>(p->clType.pclGetTypeStructure());
    if (pclTableau != nullptr && pclTableau->nGetNbDim() >= 1) pclTableau->SetFlags(pclTableau->nGetFlags() | 1u);
  }
  return true;
}

void CKLStructure::vSave(CVJBufferMark& buffer, unsigned int, IGestType*) const {
  const bool bNomPropre = !m_clNomDeclare.bEstVide();
  buffer << static_cast<u32>(bNomPropre ? 2 : 1);
  buffer.SaveString(bNomPropre ? m_clNomDeclare.pszGet() : m_clNom.pszGet(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
}

void CKLStructure::vSaveEtendu(unsigned short, CVJBufferMark& buffer, unsigned int, IGestType*) const {
  // Unlike in vSave, the class name never stands in: without a declared name, an empty string
  // follows the 1.
  buffer << static_cast<u32>(1);
  buffer.SaveString(m_clNomDeclare.pszGet(), CVJBuffer::MTS_UTF8_MARQUE, 1252);
}

bool CKLStructure::vbTypeEtendu(unsigned short, unsigned int nOptions) const {
  // The type plays no part in the answer: options 0x30 give true, 0x0F false.
  return (nOptions & kOPT_TYPE_ETENDU) != 0;
}

}  // namespace vj
