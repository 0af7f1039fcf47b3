#include "util/compress/CZLWCompresseur.h"

#include <cstring>

#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr u32 kCODE_ECHEC = kBLOC_TAILLE_INCONNUE;  // "-1": a damaged block
constexpr u32 kCAPACITE_INITIALE = 512;             // dictionary entries at the start

}  // namespace

// The dictionary and the search table belong to one call: freed on every
// return and when an allocation throws.
class CZLWCompresseur::CLiberation {
 public:
  explicit CLiberation(CZLWCompresseur& clCompresseur) : m_clCompresseur(clCompresseur) {}
  ~CLiberation() { m_clCompresseur.__Libere(); }
  CLiberation(const CLiberation&) = delete;
  CLiberation& operator=(const CLiberation&) = delete;

 private:
  CZLWCompresseur& m_clCompresseur;
};

CZLWCompresseur::~CZLWCompresseur() { __Libere(); }

void CZLWCompresseur::__Libere() {
  XMALLOC_Del_(m_pstDictionnaire);
  m_pstDictionnaire = nullptr;
  m_nCapaciteDictionnaire = 0;
  m_nEntreesUtilisees = 0;
  XMALLOC_Del_(m_pwRecherche);
  m_pwRecherche = nullptr;
}

// The 256 single bytes as codes 1-256, next free code 258, width 9. Entries
// below 258 are never overwritten, so starting again only resets the counts.
void CZLWCompresseur::__InitDictionnaire() {
  if (m_pstDictionnaire == nullptr) {
    m_pstDictionnaire = static_cast<STEntree*>(XXMALLOC_pNew_(kCAPACITE_INITIALE * sizeof(STEntree)));
    m_nCapaciteDictionnaire = kCAPACITE_INITIALE;
    m_pstDictionnaire[kCODE_RAZ] = {0, 0};
    for (u32 i = 0; i < 256; ++i) m_pstDictionnaire[i + 1] = {0, static_cast<u8>(i)};
    m_pstDictionnaire[kCODE_FIN] = {0, 0};
  }
  m_nEntreesUtilisees = kCODE_PREMIER_LIBRE;
  m_dwProchainCode = kCODE_PREMIER_LIBRE;
  m_nLargeur = kLARGEUR_MIN;
  m_dwLimite = kLIMITE_INITIALE;
}

void CZLWCompresseur::__AgranditDictionnaire(u32 dwCode) {
  if (dwCode < m_nCapaciteDictionnaire) return;
  u32 nCapacite = m_nCapaciteDictionnaire;
  while (nCapacite <= dwCode) nCapacite *= 2;
  m_pstDictionnaire =
      static_cast<STEntree*>(XXMALLOC_pResize_(m_pstDictionnaire, static_cast<u64>(nCapacite) * sizeof(STEntree)));
  m_nCapaciteDictionnaire = nCapacite;
}

void CZLWCompresseur::__Elargit() {
  m_dwLimite *= 2;
  ++m_nLargeur;
}

// ---------------------------------------------------------------------------
// Packing

u32 CZLWCompresseur::_dwCompression() {
  const u64 n = m_nTailleEntree;
  if (m_pbySortie == nullptr || (n != 0 && m_pbyEntree == nullptr)) return 0;
  if (n > kENTREE_MAX || m_nTailleSortie < dwTailleBufferCompression(n)) return 0;
  if (n <= kCOPIE_JUSQUA) return _dwCompresseCopie();

  CLiberation clLiberation(*this);
  m_pwRecherche = static_cast<u16*>(XXMALLOC_pNew_(kTAILLE_RECHERCHE * sizeof(u16)));
  std::memset(m_pwRecherche, 0, kTAILLE_RECHERCHE * sizeof(u16));
  __InitDictionnaire();
  m_dLus = 0;
  m_dEcrits = 0;
  m_dMeilleurTaux = 0;
  m_dwAccumulateur = 0;
  m_nBits = 0;
  m_dwPositionEntree = 0;
  m_dwPositionSortie = kBLOC_ENTETE_LZW;

  const u32 nTaille = static_cast<u32>(n);
  const u32 nAbandon = nTaille + kMARGE_SORTIE;
  const u8* pbyEntree = m_pbyEntree;
  while (m_dwPositionEntree < nTaille) {
    if (m_dwPositionSortie >= nAbandon) return _dwCompresseCopie();
    u32 dwCode = pbyEntree[m_dwPositionEntree++] + 1u;
    m_dLus += 1;
    while (m_dwPositionEntree < nTaille) {
      const u32 dwSuite = __dwCherche(dwCode, pbyEntree[m_dwPositionEntree]);
      if (dwSuite == 0) break;
      dwCode = dwSuite;
      ++m_dwPositionEntree;
      m_dLus += 1;
    }
    __EmetCode(dwCode);
    __AjoutePaire(dwCode, m_dwPositionEntree < nTaille ? pbyEntree[m_dwPositionEntree] : kOCTET_APRES_FIN);
  }
  if (m_dwPositionSortie >= nAbandon) return _dwCompresseCopie();

  __EmetCode(kCODE_FIN);
  if (m_nBits > 0) {
    m_pbySortie[m_dwPositionSortie++] = static_cast<u8>(m_dwAccumulateur);
    m_dEcrits += 1;
    m_dwAccumulateur = 0;
    m_nBits = 0;
  }
  _EcritEntete(kBLOC_METHODE_LZW, m_dwPositionSortie - kBLOC_ENTETE_LZW);
  return m_dwPositionSortie;
}

void CZLWCompresseur::__EmetCode(u32 dwCode) {
  m_dwAccumulateur |= dwCode << m_nBits;
  m_nBits = static_cast<u16>(m_nBits + m_nLargeur);
  while (m_nBits >= 8) {
    m_pbySortie[m_dwPositionSortie++] = static_cast<u8>(m_dwAccumulateur);
    m_dEcrits += 1;
    m_dwAccumulateur >>= 8;
    m_nBits = static_cast<u16>(m_nBits - 8);
  }
}

// The probe sequence of a pair: an odd first slot, then even ones. Its exact
// form decides which pairs collide, hence where the packer clears, hence the
// bytes of the stream: it must not change.
u32 CZLWCompresseur::__dwPremiereCase(u32 dwPrefixe, u8 byOctet) const {
  return (static_cast<u32>(byOctet) * 512 + dwPrefixe * 2 + 1) & 0x1FFFF;
}

u32 CZLWCompresseur::__dwCaseSuivante(u32 dwCase, u32 k) { return (2 * (dwCase + k) + 2038) & 0x1FFFE; }

// A pair is only ever placed within its first eleven slots, so looking
// further could not find it.
u32 CZLWCompresseur::__dwCherche(u32 dwPrefixe, u8 byOctet) const {
  u32 dwCase = __dwPremiereCase(dwPrefixe, byOctet);
  for (u32 k = 0;; ++k) {
    const u32 dwCode = m_pwRecherche[dwCase];
    if (dwCode == 0) return 0;
    const STEntree& st = m_pstDictionnaire[dwCode];
    if (st.wPrefixe == dwPrefixe && st.byOctet == byOctet) return dwCode;
    if (k + 1 == kESSAIS_RECHERCHE) return 0;
    dwCase = __dwCaseSuivante(dwCase, k);
  }
}

void CZLWCompresseur::__AjoutePaire(u32 dwPrefixe, u8 byOctet) {
  if (m_dwProchainCode >= kCODE_PLAFOND) {
    // Full: keep the dictionary while it packs as well as it ever did.
    const double dTaux = (1.0 - m_dEcrits / m_dLus) * 100.0;
    if (dTaux > m_dMeilleurTaux) m_dMeilleurTaux = dTaux;
    const double dMarge = (100.0 - m_dMeilleurTaux) / 100.0 < 0.2 ? 0.2 : 0.0;
    if (m_dMeilleurTaux > dTaux + dMarge) {
      __EmetCode(kCODE_RAZ);
      __RecommenceCompression();
    }
    return;
  }
  u32 dwCase = __dwPremiereCase(dwPrefixe, byOctet);
  for (u32 k = 0; k < kESSAIS_RECHERCHE; ++k) {
    if (m_pwRecherche[dwCase] == 0) {
      const u32 dwCode = m_dwProchainCode;
      m_pwRecherche[dwCase] = static_cast<u16>(dwCode);
      __AgranditDictionnaire(dwCode);
      m_pstDictionnaire[dwCode] = {static_cast<u16>(dwPrefixe), byOctet};
      m_nEntreesUtilisees = dwCode + 1;
      m_dwProchainCode = dwCode + 1;
      if (m_nLargeur < kLARGEUR_MAX && m_dwProchainCode > m_dwLimite) __Elargit();
      return;
    }
    dwCase = __dwCaseSuivante(dwCase, k);
  }
  // No room: the unpacker has just added this code's entry (it does not
  // probe) and may have widened on it; clear at the width it reads with.
  if (m_nLargeur < kLARGEUR_MAX && m_dwProchainCode == m_dwLimite) __Elargit();
  __EmetCode(kCODE_RAZ);
  __RecommenceCompression();
}

// Empties the search table by finding each string's slot again, so that a
// stream that clears often does not pay for the whole 256 KB table each time.
void CZLWCompresseur::__RecommenceCompression() {
  for (u32 dwCode = kCODE_PREMIER_LIBRE; dwCode < m_dwProchainCode; ++dwCode) {
    const STEntree& st = m_pstDictionnaire[dwCode];
    u32 dwCase = __dwPremiereCase(st.wPrefixe, st.byOctet);
    for (u32 k = 0; k < kESSAIS_RECHERCHE; ++k) {
      if (m_pwRecherche[dwCase] == dwCode) {
        m_pwRecherche[dwCase] = 0;
        break;
      }
      dwCase = __dwCaseSuivante(dwCase, k);
    }
  }
  __InitDictionnaire();
  m_dMeilleurTaux = 0;
}

// ---------------------------------------------------------------------------
// Unpacking

u64 CZLWCompresseur::s_nTailleMaxDepliee(const void* pBloc, u64 nTaille) {
  STEnteteBloc st;
  if (!blocpack::bLitEntete(pBloc, nTaille, st)) return 0;
  const u64 nApresEntete = nTaille - st.dwTailleEntete();
  if (st.byMethode == kBLOC_METHODE_COPIE) return st.dwTailleDonnees <= nApresEntete ? st.dwTailleDonnees : 0;
  if (st.byMethode != kBLOC_METHODE_LZW) return 0;
  const u64 nOctets = st.dwTailleDonnees < nApresEntete ? st.dwTailleDonnees : nApresEntete;
  const u64 nCodes = nOctets * 8 / kLARGEUR_MIN;
  // The longest string: one byte per entry of a full dictionary, plus one.
  constexpr u64 kPlusLongue = kCODE_PLAFOND - kCODE_PREMIER_LIBRE + 1;
  if (nCodes <= kPlusLongue) return nCodes * (nCodes + 1) / 2;
  return kPlusLongue * (kPlusLongue + 1) / 2 + (nCodes - kPlusLongue) * kPlusLongue;
}

u32 CZLWCompresseur::_dwDecompression() {
  if (m_pbyEntree == nullptr || m_nTailleEntree < 1) return kCODE_ECHEC;
  switch (m_pbyEntree[0]) {
    case kBLOC_METHODE_LZW:
      return __dwDecompresseLZW();
    case kBLOC_METHODE_COPIE:
      return _dwDecompresseCopie();
    default:
      return 0;
  }
}

// The result is the number of bytes written, which must be the length the
// header states: a stream that ends early, a string that would run past
// that length, a code beyond the next free one or a dictionary that does not
// start with a single byte mark the block as damaged (-1).
u32 CZLWCompresseur::__dwDecompresseLZW() {
  STEnteteBloc st;
  if (!blocpack::bLitEntete(m_pbyEntree, m_nTailleEntree, st)) return kCODE_ECHEC;
  const u32 nAttendu = st.dwTailleDecompressee;
  if (nAttendu == kCODE_ECHEC || m_nTailleSortie < nAttendu) return kCODE_ECHEC;
  if (nAttendu != 0 && m_pbySortie == nullptr) return kCODE_ECHEC;
  // Callers may hand over more than the block (a buffer's whole coded
  // part): the code stream ends where its header says, or at the input's end.
  const u64 nFinBloc = static_cast<u64>(kBLOC_ENTETE_LZW) + st.dwTailleDonnees;
  m_nFinCodes = nFinBloc < m_nTailleEntree ? nFinBloc : m_nTailleEntree;

  CLiberation clLiberation(*this);
  __InitDictionnaire();
  m_dwAccumulateur = 0;
  m_nBits = 0;
  m_dwPositionEntree = kBLOC_ENTETE_LZW;

  u32 nEcrits = 0;
  u32 dwPrecedent = kCODE_FIN;
  bool bDebut = true;  // the next code starts a dictionary
  while (nEcrits < nAttendu) {
    const u32 dwCode = __dwLitCode();
    if (dwCode == kCODE_FIN) break;
    if (dwCode == kCODE_RAZ) {
      __InitDictionnaire();
      bDebut = true;
      continue;
    }
    if (bDebut) {
      if (dwCode > 256) return kCODE_ECHEC;
      m_pbySortie[nEcrits++] = static_cast<u8>(dwCode - 1);
      dwPrecedent = dwCode;
      bDebut = false;
      continue;
    }
    u8 byPremier = 0;
    if (dwCode < m_dwProchainCode) {
      if (!__bEcritChaine(dwCode, nAttendu, nEcrits, byPremier)) return kCODE_ECHEC;
    } else if (dwCode == m_dwProchainCode) {
      // The string the packer has just made: the previous one and its own
      // first byte.
      if (!__bEcritChaine(dwPrecedent, nAttendu, nEcrits, byPremier) || nEcrits >= nAttendu) return kCODE_ECHEC;
      m_pbySortie[nEcrits++] = byPremier;
    } else {
      return kCODE_ECHEC;
    }
    __AjouteDecompression(dwPrecedent, byPremier);
    dwPrecedent = dwCode;
  }
  return nEcrits == nAttendu ? nEcrits : kCODE_ECHEC;
}

// Bits that cannot make a whole code are the final byte's padding: the
// stream has ended, as when nothing at all is left.
u32 CZLWCompresseur::__dwLitCode() {
  while (m_nBits < 24 && m_dwPositionEntree < m_nFinCodes) {
    m_dwAccumulateur |= static_cast<u32>(m_pbyEntree[m_dwPositionEntree++]) << m_nBits;
    m_nBits = static_cast<u16>(m_nBits + 8);
  }
  if (m_nBits < m_nLargeur) {
    m_dwAccumulateur = 0;
    m_nBits = 0;
    return kCODE_FIN;
  }
  const u32 dwCode = m_dwAccumulateur & ((1u << m_nLargeur) - 1);
  m_dwAccumulateur >>= m_nLargeur;
  m_nBits = static_cast<u16>(m_nBits - m_nLargeur);
  return dwCode;
}

// Writes the string of dwCode at nEcrits, which it advances; false when it
// would pass nAttendu. Every entry's prefix is a smaller code, so the chain
// always ends at a single byte.
bool CZLWCompresseur::__bEcritChaine(u32 dwCode, u32 nAttendu, u32& nEcrits, u8& byPremier) {
  u32 nLongueur = 1;
  u32 dwCourant = dwCode;
  while (dwCourant >= kCODE_PREMIER_LIBRE) {
    dwCourant = m_pstDictionnaire[dwCourant].wPrefixe;
    ++nLongueur;
  }
  if (dwCourant == kCODE_RAZ || dwCourant == kCODE_FIN) return false;
  if (nLongueur > nAttendu - nEcrits) return false;
  u32 nPosition = nEcrits + nLongueur - 1;
  dwCourant = dwCode;
  while (dwCourant >= kCODE_PREMIER_LIBRE) {
    const STEntree& st = m_pstDictionnaire[dwCourant];
    m_pbySortie[nPosition--] = st.byOctet;
    dwCourant = st.wPrefixe;
  }
  byPremier = static_cast<u8>(dwCourant - 1);
  m_pbySortie[nPosition] = byPremier;
  nEcrits += nLongueur;
  return true;
}

void CZLWCompresseur::__AjouteDecompression(u32 dwPrefixe, u8 byOctet) {
  if (m_dwProchainCode >= kCODE_PLAFOND) return;
  const u32 dwCode = m_dwProchainCode;
  __AgranditDictionnaire(dwCode);
  m_pstDictionnaire[dwCode] = {static_cast<u16>(dwPrefixe), byOctet};
  m_nEntreesUtilisees = dwCode + 1;
  m_dwProchainCode = dwCode + 1;
  if (m_nLargeur < kLARGEUR_MAX && m_dwProchainCode >= m_dwLimite) __Elargit();
}

}  // namespace vj
