// A B-tree node read from memory: the input placed at a node's offset of
// an index file without cipher, read as a node of 8 keys of 4 bytes.
// Properties: a read either fails with the damaged-index (71502) or later
// format (71501) errors, or gives a node of at most 8 keys whose header
// checksum holds; an accepted node written back reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/files/CFileNdx.h"
#include "db/files/CNode.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr i64 kFUZZ_NOEUD_OFFSET = 4096;
constexpr u32 kFUZZ_NOEUD_MAX = 8;

CNode* FuzzNoeudNouveau(CFileNdx* pclNdx, CVJBuffer* pclBuffer) {
  auto* pcl = new CNode();
  pcl->dwAddRef();
  pcl->xInit(pclNdx, pclBuffer, kFUZZ_NOEUD_MAX, 4, CNode::NODE_FEUILLE, false);
  return pcl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0 || n > 2048) return 0;
  auto* pclFlux = new fuzz::CFluxFic();
  pclFlux->dwAddRef();
  auto* pclBuffer = new CVJBuffer();
  pclBuffer->dwAddRef();
  {
    CFileNdx cl;
    cl.SetStream(pclFlux);
    cl.xOpen(L"fuzz.ndx", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr, 0);
    cl.xInitVJBuffer(pclBuffer);
    cl.xWrite(kFUZZ_NOEUD_OFFSET, pData, static_cast<u32>(n), nullptr);
    CNode* pcl = FuzzNoeudNouveau(&cl, pclBuffer);
    bool bLu = true;
    try {
      pcl->xRead(kFUZZ_NOEUD_OFFSET);
    } catch (const CXError& clErreur) {
      const unsigned int nErreur = clErreur.nGetUserErrorCode();
      Verifie(nErreur == 71502 || nErreur == 71501);
      bLu = false;
    }
    if (bLu) {
      Verifie(pcl->nGetKeyCount() <= kFUZZ_NOEUD_MAX);
      Verifie(n >= CNode::kTAILLE_ENTETE);
      Verifie(CNode::__dwCalculateChecksum(pData, CNode::kTAILLE_ENTETE) == static_cast<u16>(pData[0] | pData[1] << 8));
      // Written back in place: a node without keys writes its header alone,
      // which reads back only where the file holds the whole image.
      pcl->xWrite();
      CNode* pclRelu = FuzzNoeudNouveau(&cl, pclBuffer);
      pclRelu->xRead(kFUZZ_NOEUD_OFFSET);
      Verifie(pclRelu->nGetKeyCount() == pcl->nGetKeyCount());
      Verifie(pclRelu->oGetLeft() == pcl->oGetLeft() && pclRelu->oGetRight() == pcl->oGetRight());
      Verifie(pclRelu->eGetType() == pcl->eGetType());
      Verifie(pcl->nGetKeyCount() == 0 ||
              std::memcmp(pclRelu->pGetEntry(0), pcl->pGetEntry(0), pcl->nGetKeyCount() * pcl->nGetEntrySize()) == 0);
      pclRelu->dwRelease();
    }
    pcl->dwRelease();
  }
  pclBuffer->dwRelease();
  pclFlux->dwRelease();
  return 0;
}
