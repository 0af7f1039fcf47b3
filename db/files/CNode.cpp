#include "db/files/CNode.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "db/files/CFileNdx.h"
#include "db/files/CLocks.h"
#include "db/files/OctetsLE.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr unsigned int kNODE_ERR_ENDOMMAGE = 71502;
constexpr unsigned int kNODE_ERR_VERSION = 71501;
constexpr unsigned int kNODE_ERR_ABSENTE = 71604;

// The widths of an entry's offset, each read or written in one piece.
u64 NodeLitOffsetLE(const u8* p, u32 n) {
  if (n == 4) return u64{p[0]} | u64{p[1]} << 8 | u64{p[2]} << 16 | u64{p[3]} << 24;
  return nLitOctetsLE(p, n);
}

void NodeEcritOffsetLE(u8* p, u64 v, u32 n) {
  if (n == 4) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
    p[2] = static_cast<u8>(v >> 16);
    p[3] = static_cast<u8>(v >> 24);
    return;
  }
  EcritOctetsLE(p, v, n);
}

}  // namespace

CNode::~CNode() {
  if (m_pclBuffer != nullptr) m_pclBuffer->dwRelease();
}

void CNode::xInit(CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nMaxKeys, u32 nKeyLength, eNODETYPE eType,
                  bool bWithInfo, bool bToRead) {
  m_pclNdx = pclFile;
  m_pclFile = pclFile;
  m_nTailleEntete = kTAILLE_ENTETE;
  m_nCompteurEcriture = 0;
  m_eType = eType;
  m_nCles = 0;
  m_oGauche = m_oDroite = -1;
  m_bHuge = pclFile->bGetHuge();
  m_nTailleOffset = __nGetSizeOfOffset(m_bHuge);
  m_nTailleInfo = bWithInfo ? kTAILLE_INFO : 0;
  m_nTamponValidation = pclFile->dwGetNewNodeStamp();
  m_nLongueurCle = nKeyLength;
  m_nMaxCles = nMaxKeys;
  m_nDemiMaxCles = nMaxKeys / 2;
  m_nTailleEntrees = nMaxKeys * nGetEntrySize();
  const size_t nOctets = static_cast<size_t>(nMaxKeys + 2) * nGetEntrySize();
  if (bToRead)
    m_tabEntrees.resize(nOctets);
  else
    m_tabEntrees.assign(nOctets, 0);
  m_bEntreesARelire = bToRead;
  __ChangeAll();
  m_oOffset = -1;
  if (pclBuffer != m_pclBuffer) {
    pclBuffer->dwAddRef();
    if (m_pclBuffer != nullptr) m_pclBuffer->dwRelease();
    m_pclBuffer = pclBuffer;
  }
  SetModified(true);
}

u16 CNode::__dwCalculateChecksum(const u8* pHeader, u16 nHeaderSize) {
  if (nHeaderSize < 3) return 0;
  u32 nSomme = 0;
  u32 i = 2;
  for (; i + 4 <= nHeaderSize; i += 4) nSomme += static_cast<u32>(nLitOctetsLE(pHeader + i, 4));
  for (; i < nHeaderSize; ++i) nSomme += pHeader[i];
  return static_cast<u16>((nSomme + nSomme / 65536) % 65536);
}

void CNode::__EcritEntete(u8* p) {
  EcritOctetsLE(p + 2, m_nTailleEntete, 2);
  EcritOctetsLE(p + 4, m_nCompteurEcriture, 4);
  p[8] = m_eType;
  EcritOctetsLE(p + 9, m_nCles, 4);
  EcritOctetsLE(p + 13, static_cast<u64>(m_oGauche), 8);
  EcritOctetsLE(p + 21, static_cast<u64>(m_oDroite), 8);
  m_nChecksum = __dwCalculateChecksum(p, kTAILLE_ENTETE);
  EcritOctetsLE(p, m_nChecksum, 2);
}

void CNode::__xCompleteEntries() {
  if (m_nValides >= m_nMaxCles) return;
  const u32 nEntree = nGetEntrySize();
  const u32 nDebut = m_nValides * nEntree;
  unsigned int nLu = 0;
  m_pclNdx->NoteFileRead();
  try {
    m_pclNdx->xRead(m_oOffset + kTAILLE_ENTETE + nDebut, m_tabEntrees.data() + nDebut, m_nTailleEntrees - nDebut,
                    &nLu);
  } catch (const CXException_EOF&) {
    m_pclNdx->xThrowIfRebuildBegan();
    throw;
  }
  if (nLu < m_nTailleEntrees - nDebut) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);
  m_nValides = m_nMaxCles;
}

void CNode::xWrite() {
  const bool bClair = m_pclBuffer->eGetCryptMethod() == CVJBuffer::BUFFER_CRYPT_AUCUN &&
                      m_pclBuffer->eGetPackMethod() == CVJBuffer::BUFFER_PACK_AUCUN;
  const bool bProjete = bClair && m_pclNdx->bGetMappedWrites();
  // A write of the whole area, or of the header alone (after which every
  // entry counts as changed), needs all of the node's entries in memory.
  if (bClair && (m_nCles == 0 || !bProjete)) __xCompleteEntries();
  m_nTamponMode = m_pclNdx->wGetModeChangeCount();
  ++m_nCompteurEcriture;
  // An index neither enciphered nor packed: the node's bytes as they stand,
  // put together in a block the thread keeps, one write.
  if (bClair) {
    const u32 nEntrees = m_nCles != 0 ? m_nTailleEntrees : 0;
    unsigned int nEcrit = 0;
    if (bProjete) {
      // Written through the file's mapping: the header and the entries
      // each copied once, straight where they go; of the entries, the
      // changed ones only (the file holds the others already). Both where
      // the mapping holds them already in one call, the same copies in the
      // same order as the two calls' (a kill between them tears the node as
      // it tears the calls': inside a change whose operation flag is in the
      // file before it).
      u8 abyEntete[kTAILLE_ENTETE];
      __EcritEntete(abyEntete);
      u32 nDebut = nEntrees;
      u32 nFin = 0;
      if (nEntrees != 0) {
        nDebut = m_nPremiereChangee < m_nMaxCles ? m_nPremiereChangee * nGetEntrySize() : nEntrees;
        nFin = std::min(m_nFinChangee, m_nMaxCles) * nGetEntrySize();
      }
      const i64 oEntrees = m_oOffset + kTAILLE_ENTETE + nDebut;
      if (nDebut >= nFin) {
        m_pclNdx->xWrite(m_oOffset, abyEntete, kTAILLE_ENTETE, &nEcrit);
      } else if (!m_pclNdx->bEcritDeuxDansFenetre(m_oOffset, abyEntete, kTAILLE_ENTETE, oEntrees,
                                                  m_tabEntrees.data() + nDebut, nFin - nDebut)) {
        m_pclNdx->xWrite(m_oOffset, abyEntete, kTAILLE_ENTETE, &nEcrit);
        m_pclNdx->xWrite(oEntrees, m_tabEntrees.data() + nDebut, nFin - nDebut, &nEcrit);
      }
      __Ecrit(nEntrees != 0);
      return;
    }
    // Shared, a node the file holds already is copied into the file's
    // mapping as through one user's: its header, then its changed entries
    // alone (the file holds the others already). A kill between the two
    // copies, or inside one, tears the node as it may tear one copy of the
    // whole node: inside a change whose operation flag is in the file
    // before it, which the next open rebuilds.
    if (__bEcritChangeesProjetees(nEntrees)) {
      __Ecrit(nEntrees != 0);
      return;
    }
    thread_local std::vector<u8> tlsNodeImage;
    tlsNodeImage.resize(kTAILLE_ENTETE + nEntrees);
    __EcritEntete(tlsNodeImage.data());
    if (nEntrees != 0) std::memcpy(tlsNodeImage.data() + kTAILLE_ENTETE, m_tabEntrees.data(), nEntrees);
    // Else the whole node: into the mapping where it can go there now, or
    // by the call, which grows the file or says the error.
    if (!m_pclNdx->bEcritProjetee(m_oOffset, tlsNodeImage.data(), static_cast<u32>(tlsNodeImage.size())))
      m_pclNdx->xWrite(m_oOffset, tlsNodeImage.data(), static_cast<u32>(tlsNodeImage.size()), &nEcrit);
    __Ecrit(nEntrees != 0);
    return;
  }
  m_pclBuffer->SetSize(0);
  m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 abyEntete[kTAILLE_ENTETE];
  __EcritEntete(abyEntete);
  m_pclBuffer->Set(abyEntete, kTAILLE_ENTETE);
  if (m_nCles != 0) m_pclBuffer->Set(m_tabEntrees.data(), m_nTailleEntrees);
  m_pclBuffer->DefineFirstCodedByte(kTAILLE_ENTETE);
  unsigned int nEcrit = 0;
  m_pclBuffer->xToFile(m_pclNdx, m_oOffset, &nEcrit);
  __Ecrit(m_nCles != 0);
}

bool CNode::__bEcritChangeesProjetees(u32 nEntrees) {
  u8 abyEntete[kTAILLE_ENTETE];
  __EcritEntete(abyEntete);
  u32 nDebut = nEntrees;
  u32 nFin = 0;
  if (nEntrees != 0) {
    nDebut = m_nPremiereChangee < m_nMaxCles ? m_nPremiereChangee * nGetEntrySize() : nEntrees;
    nFin = std::min(m_nFinChangee, m_nMaxCles) * nGetEntrySize();
  }
  if (nDebut >= nFin) return m_pclNdx->bEcritProjetee(m_oOffset, abyEntete, kTAILLE_ENTETE);
  // Both under one guard, in that order.
  return m_pclNdx->bEcritProjeteeDeux(m_oOffset, abyEntete, kTAILLE_ENTETE, m_oOffset + kTAILLE_ENTETE + nDebut,
                                      m_tabEntrees.data() + nDebut, nFin - nDebut);
}

bool CNode::bPutImage(u8* p) {
  if (m_nCles == 0 || m_nTailleEntete != kTAILLE_ENTETE ||
      m_pclBuffer->eGetCryptMethod() != CVJBuffer::BUFFER_CRYPT_AUCUN ||
      m_pclBuffer->eGetPackMethod() != CVJBuffer::BUFFER_PACK_AUCUN)
    return false;
  // The whole area is stored: every entry in memory first.
  __xCompleteEntries();
  m_nTamponMode = m_pclNdx->wGetModeChangeCount();
  ++m_nCompteurEcriture;
  __EcritEntete(p);
  std::memcpy(p + kTAILLE_ENTETE, m_tabEntrees.data(), m_nTailleEntrees);
  __Ecrit(true);
  return true;
}

void CNode::__Ecrit(bool bEntrees) {
  // A node written without its entries leaves the file's as they were.
  if (bEntrees) {
    m_nPremiereChangee = kAUCUNE;
    m_nFinChangee = 0;
  } else {
    __ChangeAll();
  }
  SetModified(false);
}

void CNode::xRead(i64 oOffset) {
  // Read in a read parse from a file that another process may cut (its
  // rebuild): the end of the file met is told as that rebuild when it is.
  m_pclNdx->NoteFileRead();
  try {
    // Header bytes that do not check, on a file other processes write, may
    // be another process's write under way (its copy into the file's
    // mapping is no single store) or a node it freed and uses again: read
    // again once its change is over (it holds the parse header's zone for
    // the change), or at once with the zone free (the test follows the
    // read: the change may have ended in between). Only a header found
    // wrong twice in a row with nobody on the zone is damage.
    bool bDernier = m_pclNdx->pclGetLocks()->bMonoUser();
    int nAttentes = 0;
    while (!__xbLit(oOffset, bDernier)) bDernier = !m_pclNdx->xbAttendChangeAilleurs(&nAttentes);
  } catch (const CXException_EOF&) {
    m_pclNdx->xThrowIfRebuildBegan();
    throw;
  }
}

bool CNode::__xbLit(i64 oOffset, bool bDernier) {
  m_nTamponMode = m_pclNdx->wGetModeChangeCount();
  if (oOffset != -1) m_oOffset = oOffset;
  const u32 nTaille = kTAILLE_ENTETE + m_nTailleEntrees;
  // A link to where no node can be is damage, not a file error.
  if (m_oOffset < 0 || !m_pclNdx->xbWithinFile(m_oOffset + static_cast<i64>(nTaille)))
    m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);
  u8 p[kTAILLE_ENTETE];
  // An index neither enciphered nor packed: the header, then the entries
  // (a node that has any) straight into the node, as xWrite writes them.
  const bool bClair = m_pclBuffer->eGetCryptMethod() == CVJBuffer::BUFFER_CRYPT_AUCUN &&
                      m_pclBuffer->eGetPackMethod() == CVJBuffer::BUFFER_PACK_AUCUN;
  // Not through the mapping, all the entries are read: the header and
  // they come in one read, into a block the thread keeps.
  const bool bUneLecture = bClair && !m_pclNdx->bGetMappedWrites();
  thread_local std::vector<u8> tlsImage;
  unsigned int nLu = 0;
  if (bUneLecture) {
    tlsImage.resize(nTaille);
    m_pclNdx->xRead(m_oOffset, tlsImage.data(), nTaille, &nLu);
    if (nLu < kTAILLE_ENTETE) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);  // the file ends first
    std::memcpy(p, tlsImage.data(), kTAILLE_ENTETE);
  } else if (bClair) {
    m_pclNdx->xRead(m_oOffset, p, kTAILLE_ENTETE, &nLu);
    if (nLu < kTAILLE_ENTETE) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);  // the file ends first
  } else {
    // The read sets the buffer's size and state itself: its memory is kept
    // from one node to the next.
    m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    m_pclBuffer->DefineFirstCodedByte(kTAILLE_ENTETE);
    m_pclBuffer->xSetAllFromFile(m_pclNdx, nTaille, m_oOffset, &nLu);
    if (nLu < nTaille) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);  // the file ends first
    m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    if (!m_pclBuffer->Get(p, kTAILLE_ENTETE)) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);
  }
  const u16 nStocke = static_cast<u16>(nLitOctetsLE(p, 2));
  const u16 nTailleEntete = static_cast<u16>(nLitOctetsLE(p + 2, 2));
  const u16 nCalcule = __dwCalculateChecksum(p, nTailleEntete < kTAILLE_ENTETE ? nTailleEntete : kTAILLE_ENTETE);
  const u32 nCles = static_cast<u32>(nLitOctetsLE(p + 9, 4));
  const bool bEnteteJuste = nCalcule == nStocke && nTailleEntete == kTAILLE_ENTETE && nCles <= m_nMaxCles;
  if (!bEnteteJuste && !bDernier) return false;
  if (nCalcule != nStocke) m_pclNdx->xThrowIndexError(kSOURCE, 1, kNODE_ERR_ENDOMMAGE);
  if (nTailleEntete > kTAILLE_ENTETE) m_pclNdx->xThrowIndexError(kSOURCE, 2, kNODE_ERR_VERSION);
  if (nCles > m_nMaxCles) m_pclNdx->xThrowIndexError(kSOURCE, 6, kNODE_ERR_ENDOMMAGE);
  if (nTailleEntete != kTAILLE_ENTETE) m_pclNdx->xThrowIndexError(kSOURCE, 1, kNODE_ERR_ENDOMMAGE);
  // Through the file's mapping, where its writes go too, the keys' entries
  // alone: the others are the file's until a change sets them.
  u32 nValides = m_nMaxCles;
  if (bUneLecture && nCles != 0) {
    const u32 nOctets = nValides * nGetEntrySize();
    if (nLu < kTAILLE_ENTETE + nOctets) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);
    std::memcpy(m_tabEntrees.data(), tlsImage.data() + kTAILLE_ENTETE, nOctets);
  } else if (bClair && nCles != 0) {
    if (m_pclNdx->bGetMappedWrites()) nValides = nCles;
    const u32 nOctets = nValides * nGetEntrySize();
    m_pclNdx->xRead(m_oOffset + kTAILLE_ENTETE, m_tabEntrees.data(), nOctets, &nLu);
    if (nLu < nOctets) m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);
  }
  if (m_bEntreesARelire) {
    // Filled again from another node: what the read does not set is a new
    // node's, zeroes.
    if (nCles == 0)
      std::fill(m_tabEntrees.begin(), m_tabEntrees.end(), 0);
    else
      std::fill(m_tabEntrees.begin() + m_nTailleEntrees, m_tabEntrees.end(), 0);
  }
  m_nChecksum = nStocke;
  m_nTailleEntete = nTailleEntete;
  m_nCompteurEcriture = static_cast<u32>(nLitOctetsLE(p + 4, 4));
  m_eType = p[8];
  m_nCles = nCles;
  m_oGauche = static_cast<i64>(nLitOctetsLE(p + 13, 8));
  m_oDroite = static_cast<i64>(nLitOctetsLE(p + 21, 8));
  if (!bClair && m_nCles != 0 && !m_pclBuffer->Get(m_tabEntrees.data(), m_nTailleEntrees))
    m_pclNdx->xThrowIndexError(kSOURCE, 5, kNODE_ERR_ENDOMMAGE);
  m_bEntreesARelire = false;
  // A node without keys is read without its entries: they are not the file's.
  if (m_nCles != 0) {
    m_nPremiereChangee = kAUCUNE;
    m_nFinChangee = 0;
    m_nValides = nValides;
  } else {
    __ChangeAll();
  }
  // As read, the node is current at the index's present count; the stamp
  // of a new node (the count to come) would let the next change by another
  // process pass as this node's own.
  m_nTamponValidation = m_pclNdx->dwGetModificationCounter();
  SetModified(false);
  return true;
}

bool CNode::bCourantSansLecture() const {
  if (m_nTamponValidation == m_pclNdx->dwGetModificationCounter()) return true;
  return m_nTamponMode == m_pclNdx->wGetModeChangeCount() && m_pclNdx->eGetMode() == CQBFile::HMODE_MONO;
}

bool CNode::xbObsolete() {
  if (bCourantSansLecture()) return false;
  const u32 nCompteur = m_pclNdx->dwGetModificationCounter();
  // Only this object changed the index since the node was found current.
  if (m_pclNdx->bStampKeptByOwnChanges(m_nTamponValidation)) {
    m_nTamponValidation = nCompteur;
    return false;
  }
  u8 ab[4];
  u32 nLu = 0;
  m_pclNdx->NoteFileRead();
  try {
    m_pclNdx->xRead(m_oOffset + 4, ab, 4, &nLu);
  } catch (const CXException_EOF&) {
    m_pclNdx->xThrowIfRebuildBegan();
    throw;
  }
  if (nLu != 4 || static_cast<u32>(nLitOctetsLE(ab, 4)) != m_nCompteurEcriture) return true;
  m_nTamponValidation = nCompteur;
  return false;
}

CVJBlock* CNode::xpclGetSame() const {
  auto* pcl = new CNode();
  pcl->m_pclFile = m_pclFile;
  pcl->m_oOffset = m_oOffset;
  pcl->m_bModifie = m_bModifie;
  pcl->m_pclNdx = m_pclNdx;
  pcl->m_nTamponMode = m_nTamponMode;
  pcl->m_nChecksum = m_nChecksum;
  pcl->m_nTailleEntete = m_nTailleEntete;
  pcl->m_nCompteurEcriture = m_nCompteurEcriture;
  pcl->m_eType = m_eType;
  pcl->m_nCles = m_nCles;
  pcl->m_oGauche = m_oGauche;
  pcl->m_oDroite = m_oDroite;
  pcl->m_pclBuffer = m_pclBuffer;
  if (m_pclBuffer != nullptr) m_pclBuffer->dwAddRef();
  pcl->m_nLongueurCle = m_nLongueurCle;
  pcl->m_nMaxCles = m_nMaxCles;
  pcl->m_nDemiMaxCles = m_nDemiMaxCles;
  pcl->m_tabEntrees = m_tabEntrees;
  pcl->m_nTailleEntrees = m_nTailleEntrees;
  pcl->m_nPremiereChangee = m_nPremiereChangee;
  pcl->m_nFinChangee = m_nFinChangee;
  pcl->m_nValides = m_nValides;
  pcl->m_nTamponValidation = m_nTamponValidation;
  pcl->m_nTailleOffset = m_nTailleOffset;
  pcl->m_nTailleInfo = m_nTailleInfo;
  pcl->m_bHuge = m_bHuge;
  return pcl;
}

// ---- Offsets and infos.

void CNode::__EcritOffset(u8* p, i64 o) const { NodeEcritOffsetLE(p, static_cast<u64>(o), m_nTailleOffset); }

i64 CNode::__LitOffset(const u8* p) const {
  if (m_nTailleOffset == 4 || m_nTailleOffset == 8) return s_oLitOffset48(p, m_nTailleOffset == 8);
  return static_cast<i64>(NodeLitOffsetLE(p, m_nTailleOffset));
}

i64 CNode::__oGetKeyOffset(int nIndex) const { return __LitOffset(pGetEntry(nIndex) + m_nLongueurCle); }
void CNode::__SetKeyOffset(int nIndex, i64 o) {
  __Change(static_cast<u32>(nIndex), static_cast<u32>(nIndex) + 1);
  __EcritOffset(pEntree(static_cast<u32>(nIndex)) + m_nLongueurCle, o);
  SetModified(true);
}
double CNode::__oGetKeyInfo(int nIndex) const {
  double d = 0;
  if (m_nTailleInfo != 0) std::memcpy(&d, pGetEntry(nIndex) + m_nLongueurCle + m_nTailleOffset, sizeof d);
  return d;
}
void CNode::__SetKeyInfo(int nIndex, double d) {
  if (m_nTailleInfo == 0) return;
  __Change(static_cast<u32>(nIndex), static_cast<u32>(nIndex) + 1);
  std::memcpy(pEntree(static_cast<u32>(nIndex)) + m_nLongueurCle + m_nTailleOffset, &d, sizeof d);
  SetModified(true);
}

void CNode::SetFreeNode(i64 oNext) {
  m_nCles = 0;
  m_oGauche = oNext;
  m_oDroite = -1;
  SetModified(true);
}

// ---- Search.

template <typename F>
bool CNode::__bFindBy(F&& nCmp, int* pnIndex, bool bEgauxSerres, bool bFirst, u32 nFlags) const {
  int lo = 0;
  int hi = static_cast<int>(m_nCles) - 1;
  const int nDernier = static_cast<int>(m_nCles) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const int r = nCmp(mid);
    if (r < 0) {
      lo = mid + 1;
    } else if (r > 0) {
      hi = mid - 1;
    } else if (nFlags & 1) {
      if (mid == nDernier) {
        *pnIndex = mid;
        return false;
      }
      lo = mid + 1;
    } else if (nFlags & 2) {
      hi = mid - 1;
    } else {
      if (!bEgauxSerres) {
        if (bFirst) {
          while (lo < mid) {
            const int m = (lo + mid) / 2;
            if (nCmp(m) == 0)
              mid = m;
            else
              lo = m + 1;
          }
        } else {
          while (mid < hi) {
            const int m = (mid + hi + 1) / 2;
            if (nCmp(m) == 0)
              mid = m;
            else
              hi = m - 1;
          }
        }
      }
      if (bIsLeaf() && mid == nDernier && m_oDroite == -1) {
        *pnIndex = mid - 1;
        return false;
      }
      *pnIndex = mid;
      return true;
    }
  }
  *pnIndex = (bFirst || !bIsLeaf()) ? lo : hi;
  return false;
}

bool CNode::__bFind(const STComparaisonArbre* pTree, int* pnIndex, const u8* pKey, i64 oOffset, u32 nLength,
                    bool bFirst, u32 nFlags) {
  const u8* pCherche = pKey;
  if (oOffset != -1) {
    // The composite key goes into the last spare entry: a node holds at
    // most max keys + 1 entries, so it is always free.
    u8* p = pEntree(m_nMaxCles + 1);
    std::memcpy(p, pKey, m_nLongueurCle);
    __EcritOffset(p + m_nLongueurCle, oOffset);
    pCherche = p;
    nLength = m_nLongueurCle + m_nTailleOffset;
  }
  // An exact search (the entry's offset given) meets one equal entry at most.
  const bool bEgauxSerres = oOffset != -1;
  if (pTree->pfCompare != &nCompareBytes) {
    return __bFindBy([&](int i) { return pTree->pfCompare(pTree, pGetEntry(i), pCherche, nLength); }, pnIndex,
                     bEgauxSerres, bFirst, nFlags);
  }
  // The plain comparison runs inline, over the lengths of the usual keys
  // unrolled.
  const u8* const pBase = m_tabEntrees.data();
  const size_t nEntree = nGetEntrySize();
  const auto Par = [&](auto nOctets) {
    return __bFindBy(
        [=](int i) { return __nCompareBytes(pBase + static_cast<size_t>(i) * nEntree, pCherche, nOctets); },
        pnIndex, bEgauxSerres, bFirst, nFlags);
  };
  switch (nLength) {
    case 8:
      return Par(std::integral_constant<u32, 8>{});
    case 12:
      return Par(std::integral_constant<u32, 12>{});
    case 16:
      return Par(std::integral_constant<u32, 16>{});
    case 20:
      return Par(std::integral_constant<u32, 20>{});
    default:
      return Par(nLength);
  }
}

bool CNode::bSearchExact(const STComparaisonArbre* pTree, i64* poOffset, int* pnIndex, const u8* pKey, i64 oOffset) {
  const bool b = __bFind(pTree, pnIndex, pKey, oOffset, m_nLongueurCle, true, 0);
  *poOffset = *pnIndex >= 0 && *pnIndex < static_cast<int>(m_nCles) ? __oGetKeyOffset(*pnIndex) : -1;
  return b;
}

bool CNode::bSearch(const STComparaisonArbre* pTree, i64* poOffset, int* pnIndex, const u8* pKey, u32 nLength,
                    bool bFirst, u32 nFlags) {
  if (nLength == 0 && pKey != nullptr) nLength = m_nLongueurCle;
  const bool b = __bFind(pTree, pnIndex, pKey, -1, nLength, bFirst, nFlags);
  if (*pnIndex < 0 || *pnIndex >= static_cast<int>(m_nCles)) {
    if (*pnIndex < 0) *pnIndex = -1;
    *poOffset = -1;
    return false;
  }
  const i64 o = __oGetKeyOffset(*pnIndex);
  if (o == -1) {
    *poOffset = -1;
    *pnIndex = -1;
    return false;
  }
  *poOffset = o;
  return b;
}

bool CNode::bSearch(const STComparaisonArbre* pTree, i64* poOffset, const u8* pKey, u32 nLength, bool bFirst) {
  int nIndex = -1;
  return bSearch(pTree, poOffset, &nIndex, pKey, nLength, bFirst, 0);
}

bool CNode::bIsLargest(const STComparaisonArbre* pTree, const u8* pKey) {
  if (m_nCles == 0) return false;
  return pTree->pfCompare(pTree, pGetEntry(static_cast<int>(m_nCles) - 1), pKey, m_nLongueurCle) == 0;
}

i64 CNode::oParseNextDistinct(const STComparaisonArbre* pTree, const u8* pKey, u32 nLength, int* pnIndex,
                              u32* pnCount) {
  if (m_nCles == 0) return -1;
  const u8* pCourant = pKey;
  for (int i = *pnIndex < 0 ? 0 : *pnIndex; i < static_cast<int>(m_nCles); ++i) {
    if (pTree->pfCompare(pTree, pGetEntry(i), pCourant, nLength) == 0) continue;
    if (*pnCount <= 1) {
      *pnCount = 0;
      *pnIndex = i;
      return __oGetKeyOffset(i);
    }
    --*pnCount;
    pCourant = pGetEntry(i);
  }
  *pnIndex = static_cast<int>(m_nCles) - 1;
  return __oGetKeyOffset(*pnIndex);
}

i64 CNode::oParsePreviousDistinct(const STComparaisonArbre* pTree, const u8* pKey, u32 nLength, int* pnIndex,
                                  u32* pnCount) {
  if (m_nCles == 0) return -1;
  const u8* pCourant = pKey;
  int i = *pnIndex >= static_cast<int>(m_nCles) ? static_cast<int>(m_nCles) - 1 : *pnIndex;
  for (; i > 0; --i) {
    if (pTree->pfCompare(pTree, pGetEntry(i), pCourant, nLength) == 0) continue;
    if (*pnCount <= 1) {
      *pnCount = 0;
      *pnIndex = i;
      return __oGetKeyOffset(i);
    }
    --*pnCount;
    pCourant = pGetEntry(i);
  }
  *pnIndex = 0;
  return __oGetKeyOffset(0);
}

// ---- Edits.

void CNode::__InsereA(u32 nIndex, const u8* pKey, i64 oOffset, double dInfo) {
  if (m_nCles >= m_nMaxCles + 1) m_pclNdx->xThrowIndexError(kSOURCE, 8, kNODE_ERR_ENDOMMAGE);
  const u32 nEntree = nGetEntrySize();
  __Change(nIndex, m_nCles + 1);
  std::memmove(pEntree(nIndex + 1), pEntree(nIndex), static_cast<size_t>(m_nCles - nIndex) * nEntree);
  u8* p = pEntree(nIndex);
  std::memcpy(p, pKey, m_nLongueurCle);
  __EcritOffset(p + m_nLongueurCle, oOffset);
  if (m_nTailleInfo != 0) std::memcpy(p + m_nLongueurCle + m_nTailleOffset, &dInfo, sizeof dInfo);
  ++m_nCles;
  SetModified(true);
}

void CNode::xInsert(const STComparaisonArbre* pTree, CDataAccess* /*pclAccess*/, int* pnIndex, const u8* pKey,
                    i64 oOffset, double dInfo) {
  if (__bFind(pTree, pnIndex, pKey, oOffset, m_nLongueurCle, true, 0) && __oGetKeyOffset(*pnIndex) == oOffset)
    m_pclNdx->xThrowIndexError(kSOURCE, m_nTailleInfo != 0 ? 7 : 3, kNODE_ERR_ENDOMMAGE);
  if (*pnIndex < 0) *pnIndex = 0;
  __InsereA(static_cast<u32>(*pnIndex), pKey, oOffset, dInfo);
}

void CNode::xInsertAt(int nIndex, const u8* pKey, i64 oOffset, double dInfo) {
  if (nIndex < 0 || nIndex > static_cast<int>(m_nCles)) m_pclNdx->xThrowIndexError(kSOURCE, 8, kNODE_ERR_ENDOMMAGE);
  __InsereA(static_cast<u32>(nIndex), pKey, oOffset, dInfo);
}

void CNode::xInsert(const STComparaisonArbre* pTree, CDataAccess* pclAccess, int* pnIndex, const u8* pKey,
                    i64 oOffset) {
  xInsert(pTree, pclAccess, pnIndex, pKey, oOffset, 0.0);
}

void CNode::xInsert(const STComparaisonArbre* pTree, CDataAccess* pclAccess, const u8* pKey, i64 oOffset) {
  int nIndex = -1;
  xInsert(pTree, pclAccess, &nIndex, pKey, oOffset, 0.0);
}

void CNode::xDelete(const STComparaisonArbre* pTree, int* pnIndex, const u8* pKey, i64 oOffset) {
  if (!__bFind(pTree, pnIndex, pKey, oOffset, m_nLongueurCle, true, 0))
    m_pclNdx->xThrowIndexError(kSOURCE, 4, kNODE_ERR_ABSENTE);
  const u32 nIndex = static_cast<u32>(*pnIndex);
  __Change(nIndex, m_nCles);
  std::memmove(pEntree(nIndex), pEntree(nIndex + 1), static_cast<size_t>(m_nCles - nIndex - 1) * nGetEntrySize());
  --m_nCles;
  SetModified(true);
}

void CNode::xDelete(const STComparaisonArbre* pTree, const u8* pKey, i64 oOffset) {
  int nIndex = -1;
  xDelete(pTree, &nIndex, pKey, oOffset);
}

void CNode::xUpdate(const STComparaisonArbre* pTree, CDataAccess* pclAccess, const u8* pOldKey, const u8* pNewKey,
                    i64 oOffset) {
  if (pTree->pfCompare(pTree, pOldKey, pNewKey, m_nLongueurCle) == 0) return;
  xDelete(pTree, pOldKey, oOffset);
  xInsert(pTree, pclAccess, pNewKey, oOffset);
}

void CNode::InsertLast(const STComparaisonArbre* /*pTree*/, const u8* pKey, i64 oOffset, double dInfo) {
  __InsereA(m_nCles, pKey, oOffset, dInfo);
}

void CNode::InsertLast(const STComparaisonArbre* pTree, const u8* pKey, i64 oOffset) {
  InsertLast(pTree, pKey, oOffset, 0.0);
}

void CNode::__SetBuffer(const u8* pEntries, u32 nCount) {
  if (nCount > m_nMaxCles + 2) nCount = m_nMaxCles + 2;
  __Change(0, nCount);
  std::memcpy(m_tabEntrees.data(), pEntries, static_cast<size_t>(nCount) * nGetEntrySize());
  m_nCles = nCount;
  SetModified(true);
}

void CNode::Split(CNode* pclRight) {
  const u32 nGarde = (m_nCles + 1) / 2;
  pclRight->__SetBuffer(pGetEntry(static_cast<int>(nGarde)), m_nCles - nGarde);
  pclRight->m_eType = m_eType;
  pclRight->m_oGauche = m_oOffset;
  pclRight->m_oDroite = m_oDroite;
  m_oDroite = pclRight->m_oOffset;
  m_nCles = nGarde;
  SetModified(true);
}

void CNode::Merge(CNode* pclRight) {
  u32 n = pclRight->m_nCles;
  if (m_nCles + n > m_nMaxCles + 2) n = m_nMaxCles + 2 - m_nCles;
  __Change(m_nCles, m_nCles + n);
  std::memcpy(pEntree(m_nCles), pclRight->pGetEntry(0), static_cast<size_t>(n) * nGetEntrySize());
  m_nCles += n;
  m_oDroite = pclRight->m_oDroite;
  SetModified(true);
}

// ---- Sizes and free chains.

u32 CNode::nGetSizeOnDisk(bool bHuge, u32 nMaxKeys, u32 nKeyLength, u32 nInfoSize, u32 nHeaderSize) {
  if (nHeaderSize == 0) nHeaderSize = kTAILLE_ENTETE;
  return nHeaderSize + nMaxKeys * (nKeyLength + __nGetSizeOfOffset(bHuge) + nInfoSize);
}

u32 CNode::nGetSizeOnDisk() const { return m_nTailleEntete + m_nTailleEntrees; }

void CNode::xSetEmptyNodes(CFileNdx* pclFile, CVJBuffer* pclBuffer, i64* poOffset, u32* pnCount, u32 nNodeSize) {
  const i64 oBase = pclFile->bGetHuge() ? CLocks::kBASE_HUGE : CLocks::kBASE_NORMALE;
  const i64 oDebut = *poOffset;
  // The nodes that end before the lock base.
  u32 nPlaces = 0;
  while (nPlaces < *pnCount && oDebut + static_cast<i64>(nPlaces + 1) * nNodeSize <= oBase) ++nPlaces;
  // A plain index: the nodes' images side by side, one write.
  const bool bClair = pclBuffer->eGetCryptMethod() == CVJBuffer::BUFFER_CRYPT_AUCUN &&
                      pclBuffer->eGetPackMethod() == CVJBuffer::BUFFER_PACK_AUCUN;
  u32 nEcrits = 0;
  std::vector<u8> tabImage(static_cast<size_t>(bClair ? nPlaces : 1) * nNodeSize, 0);
  for (u32 i = 0; i < nPlaces; ++i) {
    const i64 o = oDebut + static_cast<i64>(i) * nNodeSize;
    const i64 oSuivant = o + nNodeSize;
    const bool bSuivant = i + 1 < nPlaces;
    u8* p = tabImage.data() + (bClair ? static_cast<size_t>(i) * nNodeSize : 0);
    EcritOctetsLE(p + 2, kTAILLE_ENTETE, 2);
    EcritOctetsLE(p + 4, 0, 4);
    p[8] = NODE_INTERNE;
    EcritOctetsLE(p + 9, 0, 4);
    EcritOctetsLE(p + 13, static_cast<u64>(bSuivant ? oSuivant : -1), 8);
    EcritOctetsLE(p + 21, static_cast<u64>(-1), 8);
    EcritOctetsLE(p, __dwCalculateChecksum(p, kTAILLE_ENTETE), 2);
    if (bClair) continue;
    pclBuffer->SetSize(0);
    pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    pclBuffer->Set(p, nNodeSize);
    pclBuffer->DefineFirstCodedByte(kTAILLE_ENTETE);
    unsigned int nEcrit = 0;
    pclBuffer->xToFile(pclFile, o, &nEcrit);
    ++nEcrits;
  }
  if (bClair && nPlaces != 0) {
    unsigned int nEcrit = 0;
    pclFile->xWrite(oDebut, tabImage.data(), static_cast<u32>(tabImage.size()), &nEcrit);
    nEcrits = nPlaces;
  }
  *pnCount = nEcrits;
  if (nEcrits == 0) *poOffset = -1;
}

i64 CNode::xoAddEmptyNodes(u32 nCount) {
  i64 o = m_pclNdx->xoGetSize();
  const u32 nTaille = kTAILLE_ENTETE + m_nMaxCles * nGetEntrySize();
  xSetEmptyNodes(m_pclNdx, m_pclBuffer, &o, &nCount, nTaille);
  return o;
}

}  // namespace vj
