/*
 * Decodes and encodes the item record of an analysis and its composite key components, and answers
 * questions about an item from the decoded record. Reading is driven by the record's own version:
 * fields added later are read only from the version that brought them and otherwise get defaults,
 * while writing produces just the current layout. Type questions go through the legacy code
 * mapping and then the process-wide type table. Components lie elsewhere in the analysis and are
 * fetched on demand through the offset the record holds. The last part computes the bytes an item
 * takes in a data record.
 */
#include "db/analysis/CVJDInfoRubrique.h"

#include "db/analysis/CVJDANALYSE.h"
#include "db/items/CInfoType.h"
#include "db/items/CItem.h"

namespace vj {

CVJDInfoRubrique::CVJDInfoRubrique(CVJDANALYSE* p) : m_pAnalyse(p) {
  if (!TYPERUB_bEstInit()) TYPERUB_Init();
}

void CVJDInfoRubrique::s_Term() { TYPERUB_Term(); }

std::wstring CVJDInfoRubrique::czGetTypeEnClair() const { return TYPERUB_csGetNomTypeFromQBType(eGetType()); }

bool CVJDInfoRubrique::bEstTypeTexte() const {
  const CInfoType* pst = nullptr;
  // The row pointer is followed only after a successful look-up, so an unknown type answers false.
  return TYPERUB_bGetType(eGetType(), &pst) && (pst->dwFlags & CInfoType::kTEXTE) != 0;
}

bool CVJDInfoRubrique::bEstTypeMemoTexte() const {
  const CInfoType* pst = nullptr;
  return TYPERUB_bGetType(eGetType(), &pst) && (pst->dwFlags & CInfoType::kMEMO_TEXTE) != 0;
}

// ---- Item record.

void stVJDTABRUB::s_ReadJeton(CVJBufferMutex* pBuffer, u16 wVersion, i64* phJeton) {
  // Must match the first two fields of Read: an optional version byte, then the identifier.
  if (wVersion >= vjd::kVERSION_OCTET_VERSION) pBuffer->xLitVJD<u8>();
  *phJeton = pBuffer->xLitVJD<i64>();
}

static void VJDRub_xLitPL(CVJBufferMutex* pBuffer, CTStringPL* pcl, u16 wVersion) {
  *pcl = CTStringPL();
  // A text that cannot be decoded is turned into a read past the end, so it fails in the same way
  // as a truncated record.
  if (!pcl->bDeserialise(*pBuffer, nullptr, CVJBufferMutex::s_eMode(wVersion)))
    pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
}

void stVJDTABRUB::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  // Formats without the byte count as record version 0, which sends every version test below to
  // its default.
  byVersion = wVersion >= vjd::kVERSION_OCTET_VERSION ? pBuffer->xLitVJD<u8>() : u8{0};
  hJeton = pBuffer->xLitVJD<i64>();
  ll3 = pBuffer->xLitVJD<i64>();
  pBuffer->xLitChaine(&sNom, wVersion);
  pBuffer->xLitChaine(&sLibelle, wVersion);
  pBuffer->xLitChaine(szGUID, 33, wVersion);
  pBuffer->xLitChaine(&sTexte7, wVersion);
  eType = pBuffer->xLitVJD<u16>();
  w9 = pBuffer->xLitVJD<u16>();
  pBuffer->xLitVJD<u8>();
  w11 = pBuffer->xLitVJD<u16>();
  wTaille = pBuffer->xLitVJD<u16>();
  dwSousType = pBuffer->xLitVJD<u32>();
  byCache = pBuffer->xLitVJD<u8>();
  // Up to record version 4, type 11 is normalised to size 4 and sub-type 5. A size of 8 in version
  // 3 becomes 4; in version 5 it is kept as stored.
  if (byVersion <= 4 && eType == 11 && wTaille != 4) {
    wTaille = 4;
    dwSousType = 5;
  }
  // The older single byte is widened, leaving the upper 24 flags clear.
  dwFlags = byVersion >= 2 ? pBuffer->xLitVJD<u32>() : pBuffer->xLitVJD<u8>();
  byEntiers = pBuffer->xLitVJD<u8>();
  byDecimales = pBuffer->xLitVJD<u8>();
  u8 abyVide[3];
  pBuffer->xLitVJD(abyVide, 3);
  wIndiceLogique = pBuffer->xLitVJD<u16>();
  wIndicePhysique = pBuffer->xLitVJD<u16>();
  wTypeCle = pBuffer->xLitVJD<u16>();
  wNbElements = pBuffer->xLitVJD<u16>();
  wComposite = pBuffer->xLitVJD<u16>();
  w24 = pBuffer->xLitVJD<u16>();
  pBuffer->xLitVJD<u16>();
  w26 = pBuffer->xLitVJD<u16>();
  byOptionsCle = pBuffer->xLitVJD<u8>();
  // Key kind 3 is folded into 1, so code using the record after a Read does not meet 3.
  if (wTypeCle == 3) wTypeCle = 1;
  pBuffer->xLitChaine(&sCheminIndex, wVersion);
  pBuffer->xLitChaine(&sExpressionCle, wVersion);
  tabDefauts.clear();
  tabValDefauts.clear();
  const i16 nDefauts = pBuffer->xLitVJD<i16>();
  // A negative count is taken as no entries.
  const int n = nDefauts > 0 ? nDefauts : 0;
  // Each entry takes at least two bytes of the content.
  if (static_cast<u64>(n) > pBuffer->dwGetReste() / 2) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
  for (int i = 0; i < n; ++i) {
    stVJDVALDEFAUT st;
    st.bNullDefaut = pBuffer->xLitVJD<u8>() != 0 ? 1 : 0;
    CTString s;
    pBuffer->xLitChaine(&s, wVersion);
    // Flags and text are pushed together: index i must denote the same default entry in both
    // vectors.
    tabDefauts.push_back(st);
    tabValDefauts.push_back(s);
  }
  // Only the place and count of the components are stored here; xbGetComposante follows them
  // later.
  pBuffer->xLitVJD(&stComposante, sizeof(stComposante));
  // The record may be filled more than once, so texts an older version lacks are emptied rather
  // than left from the previous item.
  for (CTString* p : {&sExtendedInfo, &sTexte33, &sNoteML, &sInfoSousType, &sLibUtilisateurML}) p->Vide();
  if (byVersion >= 3) pBuffer->xLitChaine(&sExtendedInfo, wVersion);
  if (byVersion >= 4) pBuffer->xLitChaine(&sTexte33, wVersion);
  if (byVersion >= 6) pBuffer->xLitChaine(&sNoteML, wVersion);
  if (byVersion >= 7) pBuffer->xLitChaine(&sInfoSousType, wVersion);
  if (byVersion >= 8) {
    VJDRub_xLitPL(pBuffer, &clNomsML, wVersion);
  } else {
    clNomsML = CTStringPL();
  }
  if (byVersion >= 9) {
    VJDRub_xLitPL(pBuffer, &clLibellesML, wVersion);
  } else {
    clLibellesML = CTStringPL();
  }
  nTailleIndexPartielMemo = byVersion >= 10 ? pBuffer->xLitVJD<u32>() : 0;
  // These bytes come after the other fields, not inside the entries, so a second pass over the N
  // entries already read is needed.
  if (byVersion >= 17)
    for (auto& st : tabDefauts) st.bNotNull = pBuffer->xLitVJD<u8>() != 0 ? 1 : 0;
  qw40 = 0;
  nIndiceType = 0;
  if (byVersion >= 18) {
    qw40 = pBuffer->xLitVJD<u64>();
    nIndiceType = pBuffer->xLitVJD<u32>();
  }
  sExpression.Vide();
  if (byVersion >= 19) {
    for (auto& st : tabDefauts) {
      const u8 b = pBuffer->xLitVJD<u8>();
      // Bit 0 marks a formula and bit 1 a Unicode formula; a byte of 3 sets both.
      st.bFormule = (b & 1) != 0 ? 1 : 0;
      st.bFormuleUnicode = (b & 2) != 0 ? 1 : 0;
    }
    // Passing the UTF-8 format version overrides wVersion, since this text does not follow the
    // file's string mode.
    pBuffer->xLitChaine(&sExpression, vjd::kVERSION_UTF8);
  }
}

// Writes kVERSION whatever byVersion was read, so every versioned field must be present. A record
// read at version 4 leaves as version 19, with flags on four bytes and defaults for what it
// lacked.
void stVJDTABRUB::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  auto S = [&](const wchar_t* psz) { pBuffer->SaveString(psz, eMode, 1252); };
  *pBuffer << kVERSION << hJeton << ll3;
  S(sNom.pszGet());
  S(sLibelle.pszGet());
  S(szGUID);
  S(sTexte7.pszGet());
  *pBuffer << eType << w9 << u8{0} << w11 << wTaille << dwSousType << byCache << dwFlags << byEntiers << byDecimales
           << u8{0} << u8{0} << u8{0} << wIndiceLogique << wIndicePhysique << wTypeCle << wNbElements << wComposite
           << w24 << u16{0} << w26 << byOptionsCle;
  S(sCheminIndex.pszGet());
  S(sExpressionCle.pszGet());
  *pBuffer << static_cast<i16>(tabDefauts.size());
  for (std::size_t i = 0; i < tabDefauts.size(); ++i) {
    *pBuffer << tabDefauts[i].bNullDefaut;
    // A missing text is written empty, which keeps the number of entries equal to the count
    // already written.
    S(i < tabValDefauts.size() ? tabValDefauts[i].pszGet() : L"");
  }
  pBuffer->Set(&stComposante, sizeof(stComposante));
  for (const CTString* p : {&sExtendedInfo, &sTexte33, &sNoteML, &sInfoSousType}) S(p->pszGet());
  clNomsML.bSerialise(*pBuffer, eMode);
  clLibellesML.bSerialise(*pBuffer, eMode);
  *pBuffer << nTailleIndexPartielMemo;
  for (const auto& st : tabDefauts) *pBuffer << st.bNotNull;
  *pBuffer << qw40 << nIndiceType;
  for (const auto& st : tabDefauts) *pBuffer << static_cast<u8>((st.bFormule != 0 ? 1 : 0) | (st.bFormuleUnicode != 0 ? 2 : 0));
  pBuffer->SaveString(sExpression.pszGet(), CVJBuffer::MTS_UTF8, 1252);
}

// ---- Components.

void stVJDCOMPOSANTE::Read(CVJBufferMutex* pBuffer) {
  Reset();
  const u16 n = pBuffer->xLitVJD<u16>();
  // A component is a u16 index and a u8 flag, 3 bytes in all: 10 bytes left allow at most 3
  // components.
  if (n > pBuffer->dwGetReste() / 3) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
  for (u16 i = 0; i < n; ++i) {
    tabIndices.push_back(pBuffer->xLitVJD<u16>());
    tabFlags.push_back(pBuffer->xLitVJD<u8>());
  }
}

void stVJDCOMPOSANTE::Write(CVJBuffer* pBuffer) const {
  *pBuffer << static_cast<u16>(tabIndices.size());
  // The count follows the indices; an index without a flag gets 0.
  for (std::size_t i = 0; i < tabIndices.size(); ++i) *pBuffer << tabIndices[i] << (i < tabFlags.size() ? tabFlags[i] : u8{0});
}

// ---- Description.

u16 CVJDInfoRubrique::s_eGetType(u16 e) {
  switch (e) {
    case 19:
    case 20:
      return 36;
    case 21:
    case 22:
      return 3;
    case 31:
    case 32:
      return 5;
    default:
      return e;
  }
}

bool CVJDInfoRubrique::bGetJournal() const {
  // Without an analysis, or before format 1549, the flag bits are not consulted.
  if (m_pAnalyse == nullptr || m_pAnalyse->wGetVersion() < 1549) return false;
  return (m_st.dwFlags & 0x2) != 0;
}

bool CVJDInfoRubrique::bGetCleDansJournal() const {
  if (m_pAnalyse == nullptr || m_pAnalyse->wGetVersion() < 1549) return false;
  // Both 0x8 and 0x2 are required: flags of 0x8 alone give false, so a true answer implies
  // bGetJournal().
  return (m_st.dwFlags & 0xA) == 0xA;
}

const stVJDVALDEFAUT& CVJDInfoRubrique::__pstDefaut(int i) const {
  // Static, because the caller receives a reference that must outlive this call.
  static const stVJDVALDEFAUT stVide;
  if (i < 0 || static_cast<std::size_t>(i) >= m_st.tabDefauts.size()) return stVide;
  return m_st.tabDefauts[static_cast<std::size_t>(i)];
}

const wchar_t* CVJDInfoRubrique::pszGetValDefaut(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= m_st.tabValDefauts.size()) return L"";
  return m_st.tabValDefauts[static_cast<std::size_t>(i)].pszGet();
}

CInfoVignette CVJDInfoRubrique::rclGetInfoVignette(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= m_st.tabVignettes.size()) return CInfoVignette{};
  return m_st.tabVignettes[static_cast<std::size_t>(i)];
}

const wchar_t* CVJDInfoRubrique::pszGetNomMultilangue(eLANGUE e) const {
  return VJD_pszMultilangue(m_st.clNomsML, e, m_st.sNom);
}

const wchar_t* CVJDInfoRubrique::pszGetLibelleMultilangue(eLANGUE e) const {
  return VJD_pszMultilangue(m_st.clLibellesML, e, m_st.sLibelle);
}

bool CVJDInfoRubrique::xbGetComposante(CVJDComposante* pcl) {
  const _stVJDOFFSET st = m_st.stComposante;
  // On this path the caller's object is left untouched.
  if (m_pAnalyse == nullptr || st.nNombre == 0) return false;
  CVJBufferMutex* pBuffer = m_pAnalyse->pclGetBuffer();
  // Held across the seek and the read: the buffer has one current position, and another thread
  // moving it in between would make Read decode the wrong bytes.
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  pBuffer->xSeekVJD(st.oOffset);
  pcl->stGet().Read(pBuffer);
  return true;
}

// ---- Physical sizes.

long CConvertType::nQB6PhysicalItemSize(unsigned eType, u16 nTaille, int nPrecision) {
  // A decimal takes the bytes of its mantissa's bits and a sign; every other
  // type the size an item of the engine takes.
  if (eType == 41) {
    if (nPrecision <= 0) return 18;
    // Bits of 10^p - 1, computed as the smallest b with 2^b > 10^p - 1,
    // on a 128-bit value (at most 38 digits).
    unsigned __int128 v = 1;
    // Stops at 38 digits, since 10^39 does not fit in 128 bits; a greater precision gives the size
    // for 38.
    for (int i = 0; i < nPrecision && i < 38; ++i) v *= 10;
    v -= 1;
    int nBits = 0;
    while (v != 0) {
      ++nBits;
      v >>= 1;
    }
    // Adds the sign bit and rounds up to whole bytes. Precision 2: 99 needs 7 bits, (7 + 1 + 7) /
    // 8 = 1 byte. Precision 3: 999 needs 10 bits, 18 / 8 = 2 bytes.
    return (nBits + 1 + 7) / 8;
  }
  // A type above 16 bits gives 0; the cast alone would cut 0x10002 down to 2 and size the wrong
  // type.
  return eType <= 0xFFFF ? static_cast<long>(CItem::s_nPhysicalItemSize(static_cast<u16>(eType), nTaille, nPrecision))
                         : 0;
}

}  // namespace vj
