#include "db/files/CFileFic.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <typeinfo>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteEntete.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/files/CDiskFile.h"
#include "util/files/ErreurFichier.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr unsigned int kFIC_SOURCE = 5;  // internal references 5.<point>
constexpr unsigned int kFIC_ERR_VERSION_ANCIENNE = 70414;
constexpr unsigned int kFIC_ERR_VERSION_RECENTE = 70401;
constexpr unsigned int kFIC_ERR_CHECKSUM = 70404;
constexpr unsigned int kFIC_ERR_DESCRIPTION = 72109;
constexpr unsigned int kFIC_ERR_LIMITE = 70601;
// No record of a file is larger than a normal file's limit.
constexpr u64 kLIMITE_ENREGISTREMENT = 0x7FFFFFFF;

// The header pass phrase: 67 characters, four of them replaced per file.
constexpr wchar_t kFIC_PHRASE[] = L"Tide tables hang by the harbour door; gulls argue over every net.!!";
static_assert(sizeof(kFIC_PHRASE) / sizeof(wchar_t) == 68, "the pass phrase is 67 characters");
constexpr int kFIC_POS_FIXE_1 = 4;
constexpr int kFIC_POS_FIXE_2 = 29;
constexpr int kFIC_POS_H_1 = 13;
constexpr int kFIC_POS_H_2 = 51;
constexpr wchar_t kFIC_CAR_FIXE_1 = L'k';
constexpr wchar_t kFIC_CAR_FIXE_2 = L'%';
constexpr unsigned int kFIC_AJOUT_1 = 0x35;
constexpr unsigned int kFIC_AJOUT_2 = 0x6B;
// The fixed value of the key check of a secure table.
constexpr u8 kFIC_VERIF[16] = {0x5A, 0x13, 0xC7, 0x88, 0x21, 0x9E, 0x40, 0xF3,
                               0x6D, 0x0B, 0xB4, 0x57, 0xE2, 0x39, 0x94, 0x1C};

template <typename T>
T FicLit(const u8* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <typename T>
void FicEcrit(u8* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

}  // namespace

// ---- the header-info zone -----------------------------------------------------------------

void CFileFic::STHeaderInfo::EncodeTo(u8 (&aby)[kTAILLE_INFO]) const {
  FicEcrit(aby + 0, nCompteur);
  FicEcrit(aby + 4, llActifs);
  FicEcrit(aby + 12, llSupprimes);
  FicEcrit(aby + 20, llBarres);
  FicEcrit(aby + 28, llMaxIdAuto);
  FicEcrit(aby + 36, llTeteChaine);
}

void CFileFic::STHeaderInfo::DecodeFrom(const u8 (&aby)[kTAILLE_INFO]) {
  nCompteur = FicLit<u32>(aby + 0);
  llActifs = FicLit<i64>(aby + 4);
  llSupprimes = FicLit<i64>(aby + 12);
  llBarres = FicLit<i64>(aby + 20);
  llMaxIdAuto = FicLit<i64>(aby + 28);
  llTeteChaine = FicLit<i64>(aby + 36);
}

// ---- construction -------------------------------------------------------------------------

CFileFic::CFileFic(CTableDesc* pclDesc) : CQBFile(kTYPE_DONNEES) {
  ReinitHeader();
  __SetTableDesc(pclDesc);
}

CFileFic::~CFileFic() {
  __TerminatePreLoadThread();
  // Destroyed open (without a close): a zone kept in memory still goes.
  if (m_bInfoEnRetard) vAvantPartage();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
}

void CFileFic::__SetTableDesc(CTableDesc* pclDesc) {
  if (pclDesc != nullptr) pclDesc->dwAddRef();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
  if (pclDesc == nullptr) return;
  m_nGeneration = pclDesc->m_nGeneration;
  pclDesc->ReComputeRecordSize();
  __PrendTailleEnregistrement();
}

void CFileFic::__PrendTailleEnregistrement() {
  m_nS = m_pclDesc->nGetRecordSizeOnDisk();
  m_nNbNull = static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic());
}

void CFileFic::__FixTableDesc(CTableDesc* pclDesc) {
  m_pclDesc = pclDesc;
  if (pclDesc == nullptr) return;
  pclDesc->ReComputeRecordSize();
  __PrendTailleEnregistrement();
}

void CFileFic::ReinitHeader() {
  m_stInfo = STHeaderInfo{};
  m_bInfoChangee = true;
}

void CFileFic::__xErreur(unsigned int a, unsigned int b, unsigned int nCode) const {
  xThrowError(CXError::EIT_PATHFIC, static_cast<const void*>(pszGetNomFichier()), a, b, nCode, pszGetNomFichier());
}

// ---- versions -----------------------------------------------------------------------------

bool CFileFic::__bNeedNameUnicode(const wchar_t* psz) { return psz != nullptr && *psz != 0 && !STR_bIsCp1252(psz); }

bool CFileFic::__bNeedNameUnicode(const CTableDesc* pclDesc) {
  if (pclDesc == nullptr) return false;
  const std::wstring* apsz[] = {&pclDesc->m_sNomLogique, &pclDesc->m_sNomPhysique, &pclDesc->m_sExtension,
                                &pclDesc->m_sRepertoire, &pclDesc->m_sSauvegarde, &pclDesc->m_sOperations,
                                &pclDesc->m_sReplication, &pclDesc->m_sSauvegardeLog, &pclDesc->m_sLegende};
  for (const std::wstring* ps : apsz)
    if (__bNeedNameUnicode(ps->c_str())) return true;
  for (const CItem* pcl : pclDesc->tabGetItems())
    if (__bNeedNameUnicode(pcl->m_sNom.c_str()) || __bNeedNameUnicode(pcl->m_sLegende.c_str())) return true;
  for (int i = 0; i < pclDesc->nGetNumFTIndex(); ++i)
    if (__bNeedNameUnicode(pclDesc->pclGetFTIndex(i)->pszGetName())) return true;
  return false;
}

bool CFileFic::__bNeedNameUnicode() const {
  return __bNeedNameUnicode(m_pclDesc) || (m_pclDesc != nullptr && __bNeedNameUnicode(m_pclDesc->pclGetLogTable()));
}

u32 CFileFic::__dwGetFicVersion() const {
  u32 nMajeur = 5;
  const auto Monte = [&nMajeur](u32 n) { nMajeur = n > nMajeur ? n : nMajeur; };
  const CTableDesc& clDesc = *m_pclDesc;
  if (clDesc.nGetNumFTIndex() > 0) Monte(7);
  bool bArret11 = false;
  for (const CItem* pcl : clDesc.tabGetItems()) {
    const u16 t = pcl->m_nType;
    if (t == CItem::TYPE_UNICODE || t == CItem::TYPE_MEMO_UNICODE || t == CItem::TYPE_DECIMAL) Monte(6);
    if (clDesc.bGetNullSupported() && pcl->bNullRefuse() && pcl->m_nDimension <= 1 && !pcl->bIsIdAuto() &&
        !pcl->bComposedKey())
      Monte(8);
    bool bUnicodeComposante = false;
    bool bRapideComposante = false;
    if (pcl->bComposedKey()) {
      for (const CItem::STComposante& st : pcl->m_tabComposantes) {
        if (st.nIndicePhysique >= clDesc.tabGetItems().size()) continue;
        const CItem* pclC = clDesc.pclGetItem(st.nIndicePhysique);
        if (!pclC->bIsUnicode()) continue;
        bUnicodeComposante = true;
        if ((st.wFlags & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) != 0 ||
            (pclC->m_wCle & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) != 0)
          bRapideComposante = true;
      }
    }
    if (bUnicodeComposante && (clDesc.m_nFlags & CTableDesc::kFLAG_COMPOSEE_UNICODE_ANCIENNE) == 0) Monte(9);
    if ((pcl->bIsUnicode() && (pcl->m_wCle & (CItem::kCLE_TRI_RAPIDE | CItem::kCLE_TRI_BINAIRE)) != 0) ||
        bRapideComposante) {
      Monte(11);
      bArret11 = true;
      break;
    }
    if (t == CItem::TYPE_ENUMERATION || t == CItem::TYPE_COMBINAISON) Monte(14);
    if (pcl->bIsComputed() || pcl->nNbComputedDefaultValue() != 0) Monte(15);
    if (pcl->vbIsTimestamp()) Monte(16);
  }
  (void)bArret11;
  for (int i = 0; i < clDesc.nGetNumFTIndex(); ++i) {
    const CFTDesc* pclFT = clDesc.pclGetFTIndex(i);
    bool bArret = false;
    for (const CFTDesc::STFiltre& st : pclFT->m_tabFiltres) {
      if (st.nGenre == 5 || st.nGenre == 6 || st.nGenre == 7) {
        Monte(12);
        bArret = true;
        break;
      }
    }
    if (bArret) break;
    if (pclFT->nGetVersionTokenizer() > 1) {
      Monte(13);
      break;
    }
  }
  if (__bNeedNameUnicode()) Monte(10);
  return (nMajeur << 16) | kVERSION_MINEURE;
}

void CFileFic::_xCheckStructureVersion(u32 nVersion) const {
  const u32 nMajeur = nVersion >> 16;
  if (nMajeur < kMAJEURE_MIN) __xErreur(kFIC_SOURCE, 5, kFIC_ERR_VERSION_ANCIENNE);
  if (nMajeur > kMAJEURE_MAX) __xErreur(kFIC_SOURCE, 2, kFIC_ERR_VERSION_RECENTE);
  if ((nVersion & 0xFFFF) <= 2) __xErreur(kFIC_SOURCE, 9, kFIC_ERR_VERSION_ANCIENNE);
}

// ---- header key, checksum and key check ---------------------------------------------------

void CFileFic::s_PreparePassPhrase(i64 nH, wchar_t (&sz)[68]) {
  std::wmemcpy(sz, kFIC_PHRASE, 68);
  const unsigned int nOctet = static_cast<unsigned int>(nH) & 0xFF;
  sz[kFIC_POS_FIXE_1] = kFIC_CAR_FIXE_1;
  sz[kFIC_POS_FIXE_2] = kFIC_CAR_FIXE_2;
  sz[kFIC_POS_H_1] = static_cast<wchar_t>(((nOctet + kFIC_AJOUT_1) & 0xFF) | 1);
  sz[kFIC_POS_H_2] = static_cast<wchar_t>(((nOctet + kFIC_AJOUT_2) & 0xFF) | 1);
}

void CFileFic::s_xFillDefaultRecord(const CTableDesc* pclDesc, CRecordQB* pcl) {
  // The record's own answer to what it is (the form a cast would find, at
  // two records made for every new access).
  const CRecordQB* pclDefaut = pclCommeRecordQB(pclDesc->pclGetDefaultRecord());
  if (pclDefaut != nullptr && pclDefaut->nGetSizeOnDisk() == pcl->nGetSizeOnDisk() &&
      pclDefaut->nGetFirstCodedByte() == pcl->nGetFirstCodedByte()) {
    pcl->vxClone(pclDefaut, CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES);
    return;
  }
  pclDesc->xInitDefaultRecord(pcl);
}

void CFileFic::s_xTakeStoredDefaultRecord(CTableDesc* pclDesc, const u8* pby, u32 nS) {
  const u32 nNull = static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic());
  const u32 nEntete = CRecordQB::kTAILLE_ENTETE + CRecordQB::s_nTailleBitmap(nNull);
  if (nS <= nEntete) return;
  auto* pcl = new CRecordQB(nS - nEntete, nNull, static_cast<u32>(pclDesc->nGetNumKeys()));
  pcl->dwAddRef();
  try {
    if (pcl->nGetSizeOnDisk() == nS) {
      const CRecordQB clFrais(nS - nEntete, nNull, 0);
      if (std::memcmp(pby, clFrais.pbyGetImage(), nS) == 0) {
        pclDesc->xCreateDefaultRecord();
      } else {
        std::memcpy(pcl->pbyGetImage(), pby, nS);
        pclDesc->SetDefaultRecord(pcl);
      }
    }
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
}

void CFileFic::__xWriteDefaultRecord(i64 nH) {
  CRecordQB clDefaut(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  s_xFillDefaultRecord(m_pclDesc, &clDefaut);
  CVJBuffer clCle(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 256);
  __SetHeaderKeyBuffer(&clCle, nH);
  clCle.SetAll(clDefaut.pbyGetImage(), m_nS);
  clCle.DefineFirstCodedByte(0);
  clCle.xToFile(this, m_oZ + kTAILLE_INFO, nullptr);
}

void CFileFic::__SetHeaderKeyBuffer(CVJBuffer* pclBuffer, i64 nH) const {
  wchar_t sz[68];
  s_PreparePassPhrase(nH, sz);
  pclBuffer->SetCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE);
  pclBuffer->SetPassword(sz);
}

u16 CFileFic::s_wChecksum(const u8* p, u64 n) {
  u32 s = 0;
  u64 i = 0;
  for (; i + 4 <= n; i += 4) s += FicLit<u32>(p + i);
  for (; i < n; ++i) s += p[i];
  return static_cast<u16>((s + (s >> 16)) & 0xFFFF);
}

bool CFileFic::s_bRecordSizeFits(const CTableDesc* pclDesc) {
  if (pclDesc == nullptr) return true;
  u64 nDonnees = 0;
  for (const CItem* pcl : pclDesc->tabGetItems()) nDonnees += pcl->nGetTailleDisque();
  const u64 nItems = pclDesc->tabGetItems().size();
  const u64 nS = CRecordQB::kTAILLE_ENTETE + (nItems + 7) / 8 + (nDonnees < 8 ? 8 : nDonnees);
  return nS <= static_cast<u64>(kLIMITE_ENREGISTREMENT);
}

void CFileFic::_CryptHeaderPrivateString(u8 (&abyOut)[16], const u8* pbyKey) const {
  if (pbyKey == nullptr) {
    std::memset(abyOut, 0, sizeof(abyOut));
    return;
  }
  std::memcpy(abyOut, kFIC_VERIF, sizeof(abyOut));
  CCryptHomeMade clCrypt;
  const unsigned char(*pCle)[16] = reinterpret_cast<const unsigned char(*)[16]>(pbyKey);
  clCrypt.Crypt(abyOut, sizeof(abyOut), pCle);
}

bool CFileFic::bGoodCryptKey(const u8* pbyKey) const {
  u8 aby[16];
  if (m_pclDesc != nullptr && m_pclDesc->m_bSecure)
    _CryptHeaderPrivateString(aby, pbyKey);
  else if (pbyKey != nullptr)
    std::memcpy(aby, pbyKey, 16);
  else
    std::memset(aby, 0, 16);
  return std::memcmp(aby, m_abyVerifCle, 16) == 0;
}

// ---- writing the header -------------------------------------------------------------------

CVJBuffer* CFileFic::_xpclGetBufferWithTableDescription(i64* pnOffset, u32 nVersion) {
  auto* pcl = new CVJBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 1024);
  pcl->dwAddRef();
  try {
    __SetHeaderKeyBuffer(pcl, *pnOffset);
    const u16 wZero = 0;
    *pcl << wZero;
    if (m_pclDesc->m_bSecure)
      _CryptHeaderPrivateString(m_abyVerifCle, m_abyCle);
    else
      std::memcpy(m_abyVerifCle, m_abyCle, 16);
    pcl->Set(m_abyVerifCle, 16);
    _GetFileFicHeader(pcl, nVersion);
    const u64 n = pcl->dwGetSize();
    pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    const u8* p = pcl->xpbyLit(n);
    const u16 wSomme = s_wChecksum(p + 2, n - 2);
    pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    *pcl << wSomme;
    pcl->Seek(0, CVJBuffer::BUFFER_SEEK_FIN);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CFileFic::__xWriteFirstHeader(CVJBuffer* /*pclBuffer*/, i64 nH, u32 nVersion) {
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 64);
  __SetHeaderKeyBuffer(&cl, nH);
  cl << nVersion << m_nGeneration << m_nGenerationNdx << m_nGenerationMmo << m_nA << m_nD;
  cl.xToFile(this, nH, nullptr);
}

void CFileFic::__RegisterZone() {
  m_clLocks.SetUserLockFileZoneW(m_oZ, kTAILLE_INFO);
  m_clLocks.SetBase(m_bHuge ? CLocks::kBASE_HUGE : CLocks::kBASE_NORMALE);
}

void CFileFic::__RestoreRecordBuffer() {
  int nMethode = m_pclDesc->m_nCryptDonnees;
  if (nMethode == 3 && (m_pclDesc->m_nFlags & CTableDesc::kFLAG_VARIANTE_DONNEES) != 0 && !m_bMotDePasse)
    nMethode = 0;
  CVJBuffer* pcl = m_pclBuffer;
  pcl->SetAll(m_abyCle, 0);
  pcl->SetPackMethod(CVJBuffer::BUFFER_PACK_AUCUN);
  pcl->SetCryptMethod(static_cast<CVJBuffer::eBUFFER_CRYPTMETHOD>(nMethode));
  if (nMethode != 0) pcl->SetCryptKey(reinterpret_cast<const CVJBuffer::Cle*>(m_abyCle));
  const u32 n = static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic());
  pcl->DefineFirstCodedByte(CRecordQB::kTAILLE_ENTETE + CRecordQB::s_nTailleBitmap(n));
}

void CFileFic::xWriteHeader(i64* pnOffset) {
  // A record past the file's limit: its items' offsets would wrap.
  if (!s_bRecordSizeFits(m_pclDesc)) __xErreur(kFIC_SOURCE, 8, kFIC_ERR_LIMITE);
  m_bReplique = m_pclDesc->m_bReplique;
  m_bHuge = m_pclDesc->m_bHuge;
  m_bMotDePasse = m_pclDesc->m_bMotDePasse;
  CQBFile::xWriteHeader(pnOffset);
  const i64 nH = *pnOffset;
  m_nVersion = __dwGetFicVersion();
  m_pclDesc->ReComputeRecordSize();
  __PrendTailleEnregistrement();
  CVJBuffer* pcl = _xpclGetBufferWithTableDescription(pnOffset, m_nVersion);
  try {
    unsigned int nEcrit = 0;
    pcl->xToFile(this, nH + kTAILLE_PREMIER_BLOC, &nEcrit);
    m_nD = nEcrit;
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
  m_nA = m_nD + kMARGE_DESCRIPTION;
  m_oZ = nH + kTAILLE_PREMIER_BLOC + m_nA;
  __RegisterZone();
  m_bInfoChangee = true;
  __xWriteHeaderInfo(nullptr);
  __xWriteDefaultRecord(nH);
  // The first block last: a file cut by a kill before it holds zeros
  // there (or ends before it), which the reading takes for damage.
  __xWriteFirstHeader(nullptr, nH, m_nVersion);
  m_oR1 = m_oZ + kTAILLE_INFO + m_nS;
  __RestoreRecordBuffer();
  *pnOffset = m_oR1;
}

// ---- reading the header -------------------------------------------------------------------

void CFileFic::_xReadHeaderFromBuffer(CVJBuffer* pclBuffer, u32 nVersion) {
  pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u16 wSomme = 0;
  *pclBuffer >> wSomme;  // decodes the whole block
  const u64 n = pclBuffer->dwGetSize();
  if (n < kOFFSET_DESCRIPTION) __xErreur(kFIC_SOURCE, 3, kFIC_ERR_CHECKSUM);
  pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const u8* p = pclBuffer->xpbyLit(n);
  if (wSomme != s_wChecksum(p + 2, n - 2)) __xErreur(kFIC_SOURCE, 3, kFIC_ERR_CHECKSUM);
  std::memcpy(m_abyVerifCle, p + kOFFSET_VERIF_CLE, kTAILLE_VERIF_CLE);
  pclBuffer->Seek(kOFFSET_DESCRIPTION, CVJBuffer::BUFFER_SEEK_DEBUT);
  _xInitTableDesc(pclBuffer, nVersion);
}

void CFileFic::__xReadInfoZone() {
  // Locked for one user, a zone this object read or wrote since is still
  // the file's: taken from the copy of those bytes, as a read would.
  if (m_bInfoCourante && m_clLocks.bMonoUser()) {
    m_stInfo.DecodeFrom(m_abyInfoDisque);
    return;
  }
  m_bInfoCourante = false;
  // Shared, a guarded copy out of the file's mapping gives the bytes a read
  // call gives (the system's copy of the file, other processes' writes in
  // it as they return); a file whose copy cannot be made is read by the call.
  if (!bLitProjetee(m_oZ, m_abyInfoDisque, kTAILLE_INFO))
    __xReessaie([&] { xRead(m_oZ, m_abyInfoDisque, kTAILLE_INFO, nullptr); }, QBGetHNbEssaisLecture(), m_oZ,
                kTAILLE_INFO);
  m_stInfo.DecodeFrom(m_abyInfoDisque);
  m_stInfoEcrite = m_stInfo;
  m_bInfoEnRetard = false;
  m_bInfoCourante = true;
}

void CFileFic::xCheckCountsHeld() const {
  if (m_bComptesHorsFichier) __xErreur(kFIC_SOURCE, 13, kFIC_ERR_CHECKSUM);
}

bool CFileFic::__bComptesHorsFichier(i64 nDansFichier) const {
  // Counts that no file holds (negative, or adding up past the integers)
  // are damage too.
  i64 nComptes = 0;
  return m_stInfo.llActifs < 0 || m_stInfo.llSupprimes < 0 || m_stInfo.llBarres < 0 ||
         __builtin_add_overflow(m_stInfo.llActifs, m_stInfo.llSupprimes, &nComptes) ||
         __builtin_add_overflow(nComptes, m_stInfo.llBarres, &nComptes) || nComptes > nDansFichier ||
         m_stInfo.llTeteChaine > nDansFichier;
}

i64 CFileFic::__xllCompteActifs(i64 nDansFichier, bool* pbSain, i64* pllMaxId) {
  // Counted as the writes count them: a deleted record inside a
  // transaction is in no count. A record that cannot be read whole, or
  // whose header is not valid, is damage: left to the rebuild.
  CRecordQB cl(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
  cl.SetFile(this, m_pclBuffer);
  i64 nActifs = 0;
  *pbSain = true;
  for (i64 n = 1; *pbSain && n <= nDansFichier; ++n) {
    cl.m_llNumero = n;
    SetRecordOffset(&cl);
    u32 nLu = 0;
    cl.xRead(&nLu);
    // A place never written (a cut left it) is damage too, never an
    // active record of zeros.
    *pbSain = nLu == m_nS && cl.bValidHeader() && !cl.bJamaisEcrit();
    if (*pbSain && cl.bIsActive()) ++nActifs;
    if (*pbSain && pllMaxId != nullptr) *pllMaxId = std::max(*pllMaxId, __llIdentifiantDe(cl));
  }
  return nActifs;
}

i64 CFileFic::__llIdentifiantDe(const CRecordQB& cl) const {
  const CItem* pclItem = m_pclDesc != nullptr ? m_pclDesc->pclGetIdAutoItem() : nullptr;
  if (pclItem == nullptr || (cl.bIsDeleted() && !cl.bIsInTransaction())) return 0;
  if (pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO_8) {
    i64 ll = 0;
    std::memcpy(&ll, cl[pclItem->m_nOffset], 8);
    return ll;
  }
  i32 n32 = 0;
  std::memcpy(&n32, cl[pclItem->m_nOffset], 4);
  return n32;
}

void CFileFic::__EcritComptesRepares() {
  try {
    __xWriteInfoZone44();
    m_stInfo.EncodeTo(m_abyInfoDisque);
    m_bInfoCourante = true;
    m_bInfoChangee = false;
  } catch (const CXError&) {
    // A file open for reading: the counts are right in memory.
    m_bInfoCourante = false;
  }
}

void CFileFic::__RepareInfoEnRetard() {
  m_bComptesHorsFichier = false;
  i64 nDansFichier = xllGetRecordCountInFile();
  const bool bDevant = __bComptesHorsFichier(nDansFichier);
  if (!bDevant && m_stInfo.llActifs + m_stInfo.llSupprimes + m_stInfo.llBarres >= nDansFichier) return;
  // Another process may be adding (its zone is written before its
  // record): seen again under the header's lock.
  try {
    __xLockAndReadHeader(nullptr, 0, CLocksE::LT_DIRECT);
  } catch (const CXError&) {
    return;  // another process has the header: it is the one writing
  }
  try {
    nDansFichier = xllGetRecordCountInFile();
    if (__bComptesHorsFichier(nDansFichier)) {
      // One active record more than the file holds, the rest as it holds
      // them: an add at the end whose process died between the zone and
      // the record (never acknowledged). Anything else is damage.
      i64 nComptes = 0;
      bool bSain = false;
      const bool bAjoutCoupe = m_stInfo.llActifs >= 1 && m_stInfo.llSupprimes >= 0 && m_stInfo.llBarres >= 0 &&
                               !__builtin_add_overflow(m_stInfo.llActifs, m_stInfo.llSupprimes, &nComptes) &&
                               !__builtin_add_overflow(nComptes, m_stInfo.llBarres, &nComptes) &&
                               nComptes == nDansFichier + 1 && m_stInfo.llTeteChaine <= nDansFichier &&
                               __xllCompteActifs(nDansFichier, &bSain) == m_stInfo.llActifs - 1 && bSain;
      if (bAjoutCoupe) {
        --m_stInfo.llActifs;
        ++m_stInfo.nCompteur;
        __EcritComptesRepares();
      } else {
        m_bComptesHorsFichier = true;
      }
    } else if (m_stInfo.llActifs + m_stInfo.llSupprimes + m_stInfo.llBarres < nDansFichier) {
      bool bSain = false;
      i64 llMaxId = m_stInfo.llMaxIdAuto;
      const i64 nActifs = __xllCompteActifs(nDansFichier, &bSain, &llMaxId);
      if (bSain && nActifs > m_stInfo.llActifs) {
        // Each add the zone missed raised the counter by one. The zone
        // may also be an emptying's whose cut of the file did not reach the
        // disk: the records it counts no more keep their identifiers, which
        // the zone must not hand out again.
        m_stInfo.nCompteur += static_cast<u32>(nActifs - m_stInfo.llActifs);
        m_stInfo.llActifs = nActifs;
        m_stInfo.llMaxIdAuto = llMaxId;
        __EcritComptesRepares();
      }
    }
  } catch (...) {
    __xUnlockHeader(nullptr, 0, CLocksE::LT_DIRECT);
    throw;
  }
  __xUnlockHeader(nullptr, 0, CLocksE::LT_DIRECT);
}

void CFileFic::__xReprendEntete() {
  // Whoever reads the header (the table's open, or a reader of the
  // description alone) reads it whole: the former bytes a rewrite that died
  // kept beside the file go back first. A note a live rewrite holds is left
  // to it; a move of the records whose note is damaged cannot be undone, and
  // the file is not read on a guess.
  const wchar_t* pszNom = pszGetNomFichier();
  if (pszNom == nullptr || *pszNom == 0) return;
  bool bEndommagee = false;
  if (!CNoteEntete::bReprend(pszNom, &bEndommagee) && bEndommagee) __xErreur(kFIC_SOURCE, 12, kFIC_ERR_CHECKSUM);
}

void CFileFic::xReadHeader(i64* pnOffset) {
  __xReprendEntete();
  m_bInfoCourante = false;
  CTableDesc* pclAttendue = m_pclDesc;  // the one the application expects, put aside
  CTableDesc* const pclOriginale = m_pclDesc;
  m_pclDesc = nullptr;
  try {
    // A file shorter than the smallest header that holds no more than a
    // part of this system's signature, or the whole of it, is one whose
    // writing was cut (a creation killed): damaged. Any other first bytes
    // are another kind of file's, which the typed header's reading names.
    if (xoGetSize() < static_cast<i64>(CVJFile::kTAILLE_ENTETE + kTAILLE_BLOC_COMMUN + kTAILLE_PREMIER_BLOC +
                                        kOFFSET_DESCRIPTION)) {
      u8 abySignature[sizeof(CVJFile::kSIGNATURE)] = {};
      u32 nLu = 0;
      xRead(0, abySignature, sizeof(abySignature), &nLu);
      if (std::memcmp(abySignature, CVJFile::kSIGNATURE, nLu) == 0) __xErreur(kFIC_SOURCE, 14, kFIC_ERR_CHECKSUM);
    }
    CQBFile::xReadHeader(pnOffset);
    const i64 nH = *pnOffset;
    const i64 nTaille = xoGetSize();
    {
      // The first block is written last: zeros there (or a file that ends
      // before it) are a header whose writing was cut, not a version.
      u8 abyBloc[kTAILLE_PREMIER_BLOC] = {};
      u32 nLu = 0;
      xRead(nH, abyBloc, kTAILLE_PREMIER_BLOC, &nLu);
      const u8 abyZero[kTAILLE_PREMIER_BLOC] = {};
      if (nLu != kTAILLE_PREMIER_BLOC || std::memcmp(abyBloc, abyZero, kTAILLE_PREMIER_BLOC) == 0)
        __xErreur(kFIC_SOURCE, 15, kFIC_ERR_CHECKSUM);
    }
    {
      CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 64);
      __SetHeaderKeyBuffer(&cl, nH);
      cl.xSetAllFromFile(this, kTAILLE_PREMIER_BLOC, nH, nullptr);
      u32 nVersion = 0;
      cl >> nVersion;
      _xCheckStructureVersion(nVersion);
      cl >> m_nGeneration >> m_nGenerationNdx >> m_nGenerationMmo >> m_nA >> m_nD;
      m_nVersion = nVersion;
    }
    // A damaged first block cannot send the reads past the file.
    if (m_nD < kOFFSET_DESCRIPTION || m_nA < m_nD ||
        static_cast<i64>(m_nA) > nTaille - nH - static_cast<i64>(kTAILLE_PREMIER_BLOC))
      __xErreur(kFIC_SOURCE, 3, kFIC_ERR_CHECKSUM);
    {
      CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 1024);
      __SetHeaderKeyBuffer(&cl, nH);
      cl.xSetAllFromFile(this, m_nD, nH + kTAILLE_PREMIER_BLOC, nullptr);
      try {
        _xReadHeaderFromBuffer(&cl, m_nVersion);
      } catch (const _CXErrorModule7&) {
        throw;
      } catch (const CXError& clErreur) {
        // The buffer could not decode or ended early: a damaged description.
        _CXErrorModule7 clDesc;
        clDesc.SetUserError(&gstMyModuleInfo7, kFIC_ERR_CHECKSUM);
        QBAddReferenceIE(&clDesc, kFIC_SOURCE, 3);
        clDesc.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
        clDesc.AddSubErrorNoUserMessage(const_cast<CXError*>(&clErreur));
        throw clDesc;
      }
    }
    m_oZ = nH + kTAILLE_PREMIER_BLOC + m_nA;
    __RegisterZone();
    __xReadInfoZone();
    __PrendTailleEnregistrement();
    // The stored default record, the read description's once the expected
    // one is set aside (below).
    std::vector<u8> tabDefautLu;
    {
      CRecordQB clDefaut(m_nS, static_cast<u32>(m_pclDesc->nGetNumItemPhysicallyInFic()));
      CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, 256);
      __SetHeaderKeyBuffer(&cl, nH);
      cl.DefineFirstCodedByte(0);
      unsigned int nLu = 0;
      __xReessaie([&] { cl.xSetAllFromFile(this, m_nS, m_oZ + kTAILLE_INFO, &nLu); }, QBGetHNbEssaisLecture(),
                  m_oZ + kTAILLE_INFO, m_nS);
      if (nLu == m_nS) {
        cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
        cl.Get(clDefaut.pbyGetImage(), m_nS);
      }
      if (!m_pclDesc->bGetNullSupported()) clDefaut.SetAllPresent();
      tabDefautLu.assign(clDefaut.pbyGetImage(), clDefaut.pbyGetImage() + m_nS);
    }
    m_oR1 = m_oZ + kTAILLE_INFO + m_nS;
    m_bMotDePasse = m_pclDesc->m_bMotDePasse;
    if (pclAttendue != nullptr) {
      std::memcpy(pclAttendue->m_abyIdentifiant, m_pclDesc->m_abyIdentifiant, 16);
      _CXErrorModule7 clDiff;
      if (!pclAttendue->bHasSameDescriptionAs(m_pclDesc, 0, &clDiff)) {
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, kFIC_ERR_DESCRIPTION, pclAttendue->pszGetLogicalName());
        QBAddReferenceIE(&cl, kFIC_SOURCE, 4);
        cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pclAttendue->pszGetLogicalName());
        cl.AddInfo(CXError::EIT_PATHFIC, pszGetNomFichier());
        cl.AddDebugMessageNoFormat(clDiff.pszGetDebugMessage());
        throw cl;
      }
      // The expected description keeps its own default record: the file's
      // is only read into a description the file gives.
      m_pclDesc->dwRelease();
      m_pclDesc = pclAttendue;
      pclAttendue = nullptr;
      m_pclDesc->ReComputeRecordSize();
      __PrendTailleEnregistrement();
    } else if (tabDefautLu.size() == m_nS) {
      s_xTakeStoredDefaultRecord(m_pclDesc, tabDefautLu.data(), m_nS);
    }
    m_pclDesc->m_nGeneration = m_nGeneration;
    __RestoreRecordBuffer();
    // The bounds of automatic identifiers.
    m_llReserve = 0;
    m_llBas = 1;
    m_llHaut = 0x7FFFFFFFFFFFFFFFLL;
    if (m_nA - m_nD >= kTAILLE_BORNES) {
      u8 aby[kTAILLE_BORNES];
      xRead(m_oZ - kTAILLE_BORNES, aby, kTAILLE_BORNES, nullptr);
      m_llReserve = FicLit<i64>(aby);
      const i64 llBas = FicLit<i64>(aby + 8);
      const i64 llHaut = FicLit<i64>(aby + 16);
      if (llHaut != 0 && llBas < llHaut) {
        m_llBas = llBas;
        m_llHaut = llHaut;
      }
    }
    __RepareInfoEnRetard();
    *pnOffset = m_oR1;
  } catch (...) {
    // The description read goes; the one put aside is the file's again.
    if (m_pclDesc != pclOriginale) {
      if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
      m_pclDesc = pclOriginale;
      if (m_pclDesc != nullptr) __PrendTailleEnregistrement();
    }
    throw;
  }
}

// ---- the header-info zone -----------------------------------------------------------------

void CFileFic::__xWriteInfoZone44() {
  u8 aby[kTAILLE_INFO];
  m_stInfo.EncodeTo(aby);
  // One write: a kill keeps it whole unless it crosses a page, a power cut
  // unless it crosses a sector. A torn zone is not trusted: counts that the
  // file cannot hold make the next open report the file damaged, counts
  // behind it make the open count the records again, and an add takes the
  // chain's head only when it is a free deleted record inside the file.
  if (PFN_PointZone pfn = ms_pfnPointZone.load()) pfn(this, m_oZ, aby, kTAILLE_INFO);
  if (!__bZoneStockee(aby, kTAILLE_INFO))
    __xReessaie([&] { xWrite(m_oZ, aby, kTAILLE_INFO, nullptr); }, QBGetHNbEssais(), m_oZ, kTAILLE_INFO);
  m_stInfoEcrite = m_stInfo;
  m_bInfoEnRetard = false;
}

bool CFileFic::__bZoneStockee(const u8* pby, u32 n) {
  // Shared, under the zone's lock, a write that changes the zone's first 16
  // bytes alone (an add's counter and count of active records, a change's
  // counter) is stored into the file's mapping by one store instruction,
  // which a kill leaves whole or not at all, as it leaves the write call: the
  // zone's other bytes are taken from the file, and must be the ones this
  // write would put there. A reader without the lock may meet the store in
  // two parts (one per line of the processor's), as it may meet the call's
  // copy: the counter it reads is then the old one, the new one or one of
  // neither, which reads as a change. A zone that cannot be read out of the
  // mapping is written by the call.
  u8 ab[kTAILLE_INFO];
  if (n > kTAILLE_INFO || !bLitProjetee(m_oZ, ab, kTAILLE_INFO)) return false;
  if (n > 16 && std::memcmp(ab + 16, pby + 16, n - 16) != 0) return false;
  std::memcpy(ab, pby, n < 16 ? n : 16);
  return bStocke16Projetee(m_oZ, ab, true);
}

bool CFileFic::__bInfoDifferable(const CDataAccess* pclAccess) const {
  if (pclAccess == nullptr || !m_bInfoCourante || !m_clLocks.bMonoUser()) return false;
  if (const_cast<CDataAccess*>(pclAccess)->vnGetSecurityStatus() >= CDataAccess::kSECURITE_FLUSH) return false;
  const STHeaderInfo& a = m_stInfo;
  const STHeaderInfo& e = m_stInfoEcrite;
  return a.llActifs > e.llActifs && a.llSupprimes == e.llSupprimes && a.llBarres == e.llBarres &&
         a.llMaxIdAuto == e.llMaxIdAuto && a.llTeteChaine == e.llTeteChaine;
}

bool CFileFic::xbWritePendingInfo() {
  if (!m_bInfoEnRetard) return false;
  m_bInfoCourante = false;
  __xWriteInfoZone44();
  m_stInfo.EncodeTo(m_abyInfoDisque);
  m_bInfoCourante = true;
  m_bInfoChangee = false;
  return true;
}

void CFileFic::xFlush() {
  xbWritePendingInfo();
  CQBFile::xFlush();
}

void CFileFic::vAvantPartage() noexcept {
  try {
    xbWritePendingInfo();
  } catch (...) {
    // The zone stays behind its records: the next open counts them.
  }
}

void CFileFic::__xWriteHeaderInfo(CDataAccess* pclAccess) {
  const bool bDiffere = __bInfoDifferable(pclAccess);
  ++m_stInfo.nCompteur;
  if (bDiffere) {
    // Kept in memory (the image this object answers from while it holds
    // the file alone); the whole zone goes at its next write.
    m_stInfo.EncodeTo(m_abyInfoDisque);
    m_bInfoEnRetard = true;
    return;
  }
  // Until the write is done the file may hold either image.
  m_bInfoCourante = false;
  if (!m_bInfoChangee && !m_bInfoEnRetard) {
    u8 aby[4];
    FicEcrit(aby, m_stInfo.nCompteur);
    if (!__bZoneStockee(aby, 4))
      __xReessaie([&] { xWrite(m_oZ, aby, 4, nullptr); }, QBGetHNbEssais(), m_oZ, kTAILLE_INFO);
    m_stInfoEcrite.nCompteur = m_stInfo.nCompteur;
    m_stInfo.EncodeTo(m_abyInfoDisque);
    m_bInfoCourante = true;
    return;
  }
  __xWriteInfoZone44();
  m_stInfo.EncodeTo(m_abyInfoDisque);
  m_bInfoCourante = true;
  m_bInfoChangee = false;
  if (pclAccess != nullptr && pclAccess->vnGetSecurityStatus() >= CDataAccess::kSECURITE_FLUSH) xFlush();
}

void CFileFic::xHDeleteAll() {
  xSetSize(m_oR1, IXStream::GROW_TAILLE);
  ReinitHeader();
  __xWriteHeaderInfo(nullptr);
  xFlush();
}

i64 CFileFic::xllGetNumActiveRecord(CDataAccess* pclAccess, unsigned int nCtx, bool bRelire) {
  if (bRelire && bIsOpen()) __xReadHeaderWithLocks(pclAccess, nCtx);
  return m_stInfo.llActifs;
}

i64 CFileFic::xllGetNumDeletedRecord(CDataAccess* pclAccess, unsigned int nCtx, bool bRelire) {
  if (bRelire) __xReadHeaderWithLocks(pclAccess, nCtx);
  return m_stInfo.llSupprimes;
}

i64 CFileFic::xllGetNumCrossedRecord(CDataAccess* pclAccess, unsigned int nCtx, bool bRelire) {
  if (bRelire) __xReadHeaderWithLocks(pclAccess, nCtx);
  return m_stInfo.llBarres;
}

u32 CFileFic::xnHVersion(CDataAccess* pclAccess, unsigned int nCtx) {
  __xReadHeaderWithLocks(pclAccess, nCtx);
  return m_stInfo.nCompteur;
}

u32 CFileFic::xnHVersionWithoutLocks() {
  __xReadInfoZone();
  return m_stInfo.nCompteur;
}

void CFileFic::SetNumRecord(CDataAccess* pclAccess, i64 llActifs, i64 llSupprimes, i64 llBarres) {
  m_stInfo.llActifs = llActifs;
  m_stInfo.llSupprimes = llSupprimes;
  m_stInfo.llBarres = llBarres;
  m_bInfoChangee = true;
  __xWriteHeaderInfo(pclAccess);
}

void CFileFic::ForceMaxIdAuto(i64 n) {
  m_stInfo.llMaxIdAuto = n;
  __xWriteInfoZone44();
}

// ---- automatic identifiers ----------------------------------------------------------------

void CFileFic::xSetIdAutoBounds(CDataAccess* pclAccess, i64 llBas, i64 llHaut, i64 llDernier) {
  if (m_nA - m_nD < kTAILLE_BORNES) return;
  if (llDernier != 0) {
    u8 aby[kTAILLE_BORNES];
    FicEcrit(aby, llDernier);
    FicEcrit(aby + 8, llBas);
    FicEcrit(aby + 16, llHaut);
    xWrite(m_oZ - kTAILLE_BORNES, aby, kTAILLE_BORNES, nullptr);
    m_llReserve = llDernier;
  } else {
    u8 aby[16];
    FicEcrit(aby, llBas);
    FicEcrit(aby + 8, llHaut);
    xWrite(m_oZ - 16, aby, 16, nullptr);
  }
  xFlush();
  if (llBas >= llHaut || llHaut == 0 || llBas < 0 || llHaut < 0) {
    m_llBas = 0;
    m_llHaut = 0;
    return;
  }
  m_llBas = llBas;
  m_llHaut = llHaut;
  const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
  __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  try {
    if (m_stInfo.llMaxIdAuto < llBas) {
      m_stInfo.llMaxIdAuto = llBas - 1;
      m_bInfoChangee = true;
      __xWriteHeaderInfo(pclAccess);
    }
  } catch (...) {
    __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    throw;
  }
  __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
}

void CFileFic::xGetNextIdAutoBounds(CDataAccess* pclAccess, i64 n, i64* pllPremier, i64* pllDernier) {
  *pllPremier = 0;
  *pllDernier = 0;
  if (n < 1) return;
  const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
  // Under the header write lock, the bounds read again: two reservations of
  // the file never hand out the same identifiers.
  __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
  try {
    i64 L = 0;
    const bool bBornes = m_nA - m_nD >= kTAILLE_BORNES;
    if (bBornes) {
      u8 aby[kTAILLE_BORNES];
      xRead(m_oZ - kTAILLE_BORNES, aby, kTAILLE_BORNES, nullptr);
      L = FicLit<i64>(aby);
      m_llReserve = L;
    } else {
      L = m_llReserve;
    }
    // A stored value no reservation can have left (negative, or one the
    // block would carry past the largest identifier) is damage: the
    // identifiers already handed out are found again in the records, so
    // that the block never starts over among them.
    if (L < 0 || L > INT64_MAX - n) {
      L = __xllPlusGrandIdentifiantEnregistre(pclAccess);
      ++m_nReservationsReparees;
      if (L > INT64_MAX - n) __xErreur(kFIC_SOURCE, 11, 70405);
    }
    if (bBornes) {
      u8 aby[kTAILLE_BORNES];
      FicEcrit(aby, L + n);
      FicEcrit(aby + 8, m_llBas);
      FicEcrit(aby + 16, m_llHaut);
      xWrite(m_oZ - kTAILLE_BORNES, aby, kTAILLE_BORNES, nullptr);
      xFlush();
    }
    m_llReserve = L + n;
    *pllPremier = L + 1;
    *pllDernier = L + n;
  } catch (...) {
    __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
    throw;
  }
  __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_DIRECT);
}

i64 CFileFic::__xllPlusGrandIdentifiantEnregistre(CDataAccess* pclAccess) {
  i64 ll = m_stInfo.llMaxIdAuto > 0 ? m_stInfo.llMaxIdAuto : 0;
  const CItem* pclItem = m_pclDesc != nullptr ? m_pclDesc->pclGetIdAutoItem() : nullptr;
  if (pclItem == nullptr) return ll;
  const i64 nTotal = xllGetRecordCountInFile();
  for (i64 n = 1; n <= nTotal; ++n) {
    CRecordQB* pcl = __xReadRecord(pclAccess, n, nullptr, kOPT_SANS_ATTENTE_TRS);
    i64 llId = 0;
    if (pclItem->m_nTypeAnalyse == CItem::kANALYSE_IDAUTO_8) {
      std::memcpy(&llId, (*pcl)[pclItem->m_nOffset], 8);
    } else {
      i32 n32 = 0;
      std::memcpy(&n32, (*pcl)[pclItem->m_nOffset], 4);
      llId = n32;
    }
    pcl->dwRelease();
    if (llId > ll) ll = llId;
  }
  return ll;
}

i64 CFileFic::xllGetNextIdAuto(i64 llPlafond) {
  // Past the width of the item the identifier would wrap to values given
  // already or negative: the supply is exhausted as a range's would be.
  if (m_stInfo.llMaxIdAuto >= llPlafond) __xErreur(kFIC_SOURCE, 11, 70405);
  const i64 llSuivant = m_stInfo.llMaxIdAuto + 1;
  if (m_bReplique && m_llHaut != 0 && m_llHaut != 0x7FFFFFFFFFFFFFFFLL && llSuivant > m_llHaut)
    __xErreur(kFIC_SOURCE, 11, 70405);
  m_stInfo.llMaxIdAuto = llSuivant;
  m_bInfoChangee = true;
  return llSuivant;
}

// ---- header locks -------------------------------------------------------------------------

void CFileFic::__xLockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  if (eType == CLocksE::LT_PARTAGE) {
    if (m_nVerrousLecture == 0 && m_nVerrousEcriture == 0) m_clLocks.xLockFileZoneW(pclAccess, nCtx, eType);
    ++m_nVerrousLecture;
  } else if (eType == CLocksE::LT_DIRECT) {
    if (m_nVerrousEcriture == 0) {
      m_clLocks.xLockFileZoneW(pclAccess, nCtx, eType);
      // Held, the zone keeps every other process from adding records or
      // cutting the file: the size is asked once for the operation.
      __TailleStable(true);
    }
    ++m_nVerrousEcriture;
  }
}

void CFileFic::__TailleStable(bool b) {
  if (CDiskFile* pclDisque = _pclDisque()) pclDisque->SetSizeSteady(b);
}

void CFileFic::__xUnlockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  if (eType == CLocksE::LT_PARTAGE) {
    if (m_nVerrousLecture == 0) return;
    // Under the header's write too: a read begun before it gives its share
    // byte to the write.
    if (--m_nVerrousLecture == 0) m_clLocks.xUnlockFileZoneW(pclAccess, nCtx, eType);
  } else if (eType == CLocksE::LT_DIRECT) {
    if (m_nVerrousEcriture == 0) return;
    if (--m_nVerrousEcriture == 0) {
      __TailleStable(false);
      m_clLocks.xUnlockFileZoneW(pclAccess, nCtx, eType);
      // The read locks still counted keep their zone lock (the header
      // read's share byte stays through the write); when it is gone and
      // cannot be had again, the next read lock asks for it.
      if (m_nVerrousLecture > 0 && !m_clLocks.bZoneFichierVerrouillee()) {
        try {
          m_clLocks.xLockFileZoneW(pclAccess, nCtx, CLocksE::LT_PARTAGE);
        } catch (const CXError&) {
          m_nVerrousLecture = 0;
        }
      }
    }
  }
}

void CFileFic::__xLockAndReadHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType) {
  __xLockHeader(pclAccess, nCtx, eType);
  try {
    __xReadInfoZone();
  } catch (...) {
    __xUnlockHeader(pclAccess, nCtx, eType);
    throw;
  }
}

void CFileFic::__xReadHeaderWithLocks(CDataAccess* pclAccess, unsigned int nCtx) {
  __xLockAndReadHeader(pclAccess, nCtx, CLocksE::LT_PARTAGE);
  __xUnlockHeader(pclAccess, nCtx, CLocksE::LT_PARTAGE);
}

void CFileFic::xPrepareForAdding(CDataAccess* pclAccess) {
  __xLockAndReadHeader(pclAccess, pclAccess != nullptr ? pclAccess->nGetContextID() : 0, CLocksE::LT_DIRECT);
}

void CFileFic::xEndAdding(CDataAccess* pclAccess) {
  __xUnlockHeader(pclAccess, pclAccess != nullptr ? pclAccess->nGetContextID() : 0, CLocksE::LT_DIRECT);
}

bool CFileFic::bHInterditModifActive(CDataAccess* pclAccess) const {
  const unsigned int nCtx = pclAccess != nullptr ? pclAccess->nGetContextID() : 0;
  return m_clLocks.eGetLockTypeOnZone(nCtx, nullptr, m_oZ, kTAILLE_INFO, CLocksE::GETLOCK_USER) ==
         CLocksE::LT_PARTAGE;
}

bool CFileFic::bZoneLockedByReindexation(unsigned int /*nCtx*/) const {
  return m_clLocks.bAnotherProcessLockFile(CLocksE::LT_PARTAGE);
}

}  // namespace vj
