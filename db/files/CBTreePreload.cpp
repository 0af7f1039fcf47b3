// The thread that reads a tree ahead of use, so that the system's file cache
// holds it. It reads through a descriptor and a buffer of its own, never
// through the block cache, and only reads.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"
#include "util/platform/CVJThread.h"
#include "util/platform/WinThread.h"

namespace vj {

struct CBTree::_stPRELOADBTREE {
  CXFile clFichier;
  CVJBuffer* pclBuffer = nullptr;
  i64 oRacine = -1;
  u32 nProfondeur = 1;
  u32 nTailleNoeud = 0;
  u32 nTailleEntree = 0;
  u32 nLongueurComplete = 0;
  u32 nTailleOffset = 4;
  u32 nMaxCles = 0;
  std::atomic<u64> nOctetsLus{0};
  std::atomic<bool> bFini{false};
  CVJThread clThread;
  ~_stPRELOADBTREE() {
    clThread.Stop(1);
    if (pclBuffer != nullptr) pclBuffer->dwRelease();
    clFichier.Close();
  }
};

namespace {

constexpr i64 kPRELOAD_PETIT = 0x1FFFFF;
constexpr int kPRELOAD_PASSES = 10;
constexpr int kPRELOAD_PRIORITE = -15;

using STPreload = CBTree::_stPRELOADBTREE;

// One node's entries, deciphered; false when it cannot be read or is empty.
bool PreloadLitNoeud(STPreload* p, i64 o, std::vector<u8>* pEntrees, u8* peType, u32* pnCles) {
  u32 nLu = 0;
  p->pclBuffer->SetSize(0);
  p->pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  p->pclBuffer->DefineFirstCodedByte(CNode::kTAILLE_ENTETE);
  p->pclBuffer->xSetAllFromFile(&p->clFichier, p->nTailleNoeud, o, &nLu);
  p->nOctetsLus += nLu;
  if (nLu < CNode::kTAILLE_ENTETE) return false;
  p->pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 ab[CNode::kTAILLE_ENTETE];
  if (!p->pclBuffer->Get(ab, CNode::kTAILLE_ENTETE)) return false;
  u32 nCles;
  std::memcpy(&nCles, ab + 9, 4);
  if (nCles == 0 || nCles > p->nMaxCles) return false;
  *peType = ab[8];
  *pnCles = nCles;
  pEntrees->resize(static_cast<size_t>(p->nMaxCles) * p->nTailleEntree);
  return nLu >= p->nTailleNoeud && p->pclBuffer->Get(pEntrees->data(), static_cast<u32>(pEntrees->size()));
}

// *pnReste: the nodes the pass may still read; the file holds no more, a
// loop of damaged links would read more.
bool PreloadParcours(STPreload* p, const CVJThread* pclThread, i64 o, u32 nNiveau, i64* pnReste) {
  if (pclThread->bMustStop() || nNiveau >= CBTree::kPROFONDEUR_MAX || --*pnReste < 0) return false;
  std::vector<u8> tab;
  u8 eType = 0;
  u32 nCles = 0;
  if (!PreloadLitNoeud(p, o, &tab, &eType, &nCles)) return false;
  if ((eType & CNode::NODE_FEUILLE) != 0 || nNiveau + 1 >= p->nProfondeur) return true;
  for (u32 i = 0; i < nCles; ++i) {
    const u8* q = tab.data() + static_cast<size_t>(i) * p->nTailleEntree + p->nLongueurComplete;
    u64 v = 0;
    for (int k = static_cast<int>(p->nTailleOffset) - 1; k >= 0; --k) v = (v << 8) | q[k];
    if (!PreloadParcours(p, pclThread, static_cast<i64>(v), nNiveau + 1, pnReste)) return false;
  }
  return true;
}

void PreloadRoutine(CVJThread* pclThread) {
  auto* p = static_cast<STPreload*>(pclThread->pGetParametre());
  pclThread->Started();
  // As far below the others as the system lets a thread go.
  if (!SetThreadPriority(pthread_self(), kPRELOAD_PRIORITE))
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
  try {
    const i64 nTaille = p->clFichier.xoGetSize();
    if (nTaille <= kPRELOAD_PETIT) {
      std::vector<u8> tab(static_cast<size_t>(nTaille));
      u32 nLu = 0;
      if (nTaille > 0) p->clFichier.xRead(i64{0}, tab.data(), static_cast<u32>(nTaille), &nLu);
      p->nOctetsLus += nLu;
    } else {
      for (int i = 0; i < kPRELOAD_PASSES && !pclThread->bMustStop(); ++i) {
        i64 nReste = nTaille / p->nTailleNoeud + 1;
        if (PreloadParcours(p, pclThread, p->oRacine, 0, &nReste)) break;
      }
    }
  } catch (...) {
    // A preload that fails leaves nothing to report.
  }
  p->bFini = true;
  pclThread->Stopped();
}

}  // namespace

void CBTree::PreLoadBTree(CDataAccess* pclAccess, CFileNdx* pclFile) {
  __TerminatePreLoadThread();
  try {
    __xReadHeader(pclAccess);
    auto p = std::make_unique<_stPRELOADBTREE>();
    const wchar_t* pszNom = pclFile->pszGetNomFichier();
    if (pszNom == nullptr) return;
    p->clFichier.xOpen(pszNom, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr);
    p->pclBuffer = new CVJBuffer();
    p->pclBuffer->dwAddRef();
    pclFile->xInitVJBuffer(p->pclBuffer);
    p->oRacine = oGetRoot();
    p->nProfondeur = nGetDepth();
    p->nTailleNoeud = nGetNodeSizeOnDisk();
    p->nLongueurComplete = m_nLongueurComplete;
    p->nTailleOffset = pclFile->bGetHuge() ? 8 : 4;
    p->nTailleEntree = m_nLongueurComplete + p->nTailleOffset;
    p->nMaxCles = nGetMaxKeys();
    if (p->clThread.eStart(&PreloadRoutine, p.get(), 0, 0) != CVJThread::START_OK) return;
    m_pPreload.reset(p.release());
  } catch (...) {
    // Never fails: the tree stays as it was.
  }
}

void CBTree::_stPRELOADSUPPR::operator()(_stPRELOADBTREE* p) const { delete p; }

void CBTree::__TerminatePreLoadThread() { m_pPreload.reset(); }

u64 CBTree::nGetPreloadedBytes() const { return m_pPreload ? m_pPreload->nOctetsLus.load() : 0; }
bool CBTree::bPreloadFinished() const { return !m_pPreload || m_pPreload->bFini.load(); }

}  // namespace vj
