// The one writer and reader of the transaction file's bytes (the layout is
// in FichierTransaction.h).
#include "trs/fichier/FichierTransaction.h"

#include <array>
#include <cstring>

namespace vj::trs {

namespace {

// The CRC's tables eight bytes at a time: table 0 that of one byte; table
// k that of a byte followed by k zero bytes, so that eight bytes fold into
// the CRC at once (each one through the table of the bytes after it).
using FTTablesCRC = std::array<std::array<u32, 256>, 8>;
constexpr FTTablesCRC FT_tabCRC() {
  FTTablesCRC tab{};
  for (u32 i = 0; i < 256; ++i) {
    u32 c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tab[0][i] = c;
  }
  for (u32 i = 0; i < 256; ++i)
    for (std::size_t k = 1; k < 8; ++k) tab[k][i] = tab[0][tab[k - 1][i] & 0xFF] ^ (tab[k - 1][i] >> 8);
  return tab;
}
constexpr FTTablesCRC gtabFTCRC = FT_tabCRC();

void FT_Ajoute(std::vector<u8>* p, u64 n, int nOctets) {
  for (int i = 0; i < nOctets; ++i) p->push_back(static_cast<u8>(n >> (8 * i)));
}

void FT_Pose(u8* p, u64 n, int nOctets) {
  for (int i = 0; i < nOctets; ++i) p[i] = static_cast<u8>(n >> (8 * i));
}

u64 FT_Lit(const u8* p, int nOctets) {
  u64 n = 0;
  for (int i = 0; i < nOctets; ++i) n |= static_cast<u64>(p[i]) << (8 * i);
  return n;
}

// UTF-16 units of a wide text (characters past the BMP as surrogate pairs).
std::vector<u16> FT_tabUTF16(const std::wstring& s) {
  std::vector<u16> tab;
  for (wchar_t c : s) {
    const u32 n = static_cast<u32>(c);
    if (n >= 0x10000 && n <= 0x10FFFF) {
      tab.push_back(static_cast<u16>(0xD800 + ((n - 0x10000) >> 10)));
      tab.push_back(static_cast<u16>(0xDC00 + ((n - 0x10000) & 0x3FF)));
    } else {
      tab.push_back(n > 0x10FFFF ? static_cast<u16>(0xFFFD) : static_cast<u16>(n));
    }
  }
  return tab;
}

std::wstring FT_sDeUTF16(const u8* p, std::size_t nUnites) {
  std::wstring s;
  s.reserve(nUnites);
  for (std::size_t i = 0; i < nUnites; ++i) {
    const u32 n = static_cast<u32>(FT_Lit(p + 2 * i, 2));
    if (n >= 0xD800 && n < 0xDC00 && i + 1 < nUnites) {
      const u32 m = static_cast<u32>(FT_Lit(p + 2 * (i + 1), 2));
      if (m >= 0xDC00 && m < 0xE000) {
        s.push_back(static_cast<wchar_t>(0x10000 + ((n - 0xD800) << 10) + (m - 0xDC00)));
        ++i;
        continue;
      }
    }
    s.push_back(static_cast<wchar_t>(n));
  }
  return s;
}

// A cursor over an entry's bytes that refuses to pass their end.
class CLecteurFT {
 public:
  CLecteurFT(const u8* p, std::size_t n) : m_p(p), m_n(n) {}
  bool bLit(u64* pn, int nOctets) {
    if (m_n - m_i < static_cast<std::size_t>(nOctets)) return false;
    *pn = FT_Lit(m_p + m_i, nOctets);
    m_i += static_cast<std::size_t>(nOctets);
    return true;
  }
  bool bOctets(std::size_t n, std::vector<u8>* pTab) {
    if (m_n - m_i < n) return false;
    pTab->assign(m_p + m_i, m_p + m_i + n);
    m_i += n;
    return true;
  }
  bool bBloc(std::vector<u8>* pTab) {
    u64 n = 0;
    return bLit(&n, 4) && bOctets(static_cast<std::size_t>(n), pTab);
  }
  const u8* pIci() const { return m_p + m_i; }
  std::size_t nReste() const { return m_n - m_i; }
  void Avance(std::size_t n) { m_i += n; }

 private:
  const u8* m_p;
  std::size_t m_n;
  std::size_t m_i = 0;
};

// The entry of those bytes (its size checked by the caller); false for one
// that does not hold together.
bool FT_bLitEntree(const u8* p, std::size_t n, STEntreeTrs* pst) {
  if (n < kENTREE_MIN) return false;
  if (nCRC32(p, n - 4) != static_cast<u32>(FT_Lit(p + n - 4, 4))) return false;
  CLecteurFT cl(p, n - 4);
  u64 nMagic = 0, nTaille = 0, nSequence = 0, nOperation = 0, nReserve = 0, nEnr = 0, nNom = 0;
  if (!cl.bLit(&nMagic, 4) || !cl.bLit(&nTaille, 4) || !cl.bLit(&nSequence, 4) || !cl.bLit(&nOperation, 1) ||
      !cl.bLit(&nReserve, 3) || !cl.bLit(&nEnr, 8) || !cl.bLit(&nNom, 2))
    return false;
  if (nMagic != kMAGIC_ENTREE || nTaille != n || nReserve != 0) return false;
  if (cl.nReste() < 2 * nNom) return false;
  STEntreeTrs st;
  st.nSequence = static_cast<u32>(nSequence);
  st.eOperation = static_cast<u8>(nOperation);
  st.llEnregistrement = static_cast<i64>(nEnr);
  st.sFichier = FT_sDeUTF16(cl.pIci(), static_cast<std::size_t>(nNom));
  cl.Avance(2 * static_cast<std::size_t>(nNom));
  if (!cl.bBloc(&st.tabImage) || !cl.bBloc(&st.tabNulls)) return false;
  u64 nParties = 0;
  if (!cl.bLit(&nParties, 4)) return false;
  // Each part takes at least its 9 fixed bytes.
  if (nParties > cl.nReste() / 9) return false;
  st.tabMemos.resize(static_cast<std::size_t>(nParties));
  for (STPartieMemo& stMemo : st.tabMemos) {
    u64 nMemo = 0, nGenre = 0;
    if (!cl.bLit(&nMemo, 4) || !cl.bLit(&nGenre, 1) || !cl.bBloc(&stMemo.tab)) return false;
    if (nGenre > MEMO_ENTETE_BINAIRE) return false;
    stMemo.nMemo = static_cast<u32>(nMemo);
    stMemo.eGenre = static_cast<u8>(nGenre);
  }
  if (cl.nReste() != 0) return false;
  *pst = std::move(st);
  return true;
}

bool FT_bZeros(const u8* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

u32 nCRC32(const u8* p, std::size_t n, u32 nDepart) {
  u32 c = ~nDepart;
  const auto& t = gtabFTCRC;
  // Eight bytes at a time, read as two little-endian words whatever the
  // machine's order; then the last ones one at a time.
  for (; n >= 8; n -= 8, p += 8) {
    const u32 a = c ^ (static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
                       static_cast<u32>(p[3]) << 24);
    const u32 b = static_cast<u32>(p[4]) | static_cast<u32>(p[5]) << 8 | static_cast<u32>(p[6]) << 16 |
                  static_cast<u32>(p[7]) << 24;
    c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
        t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
  }
  for (std::size_t i = 0; i < n; ++i) c = t[0][(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

void EcritEntete(const STEnteteTrs& st, u8 (&ab)[kTAILLE_ENTETE]) {
  std::memset(ab, 0, sizeof ab);
  FT_Pose(ab + 0, kMAGIC_ENTETE, 4);
  FT_Pose(ab + 4, kVERSION, 2);
  FT_Pose(ab + 6, kTAILLE_ENTETE, 2);
  FT_Pose(ab + 8, st.eEtat, 4);
  FT_Pose(ab + 12, st.nNumero, 4);
  FT_Pose(ab + 16, st.nProcessus, 4);
  FT_Pose(ab + 20, st.nRejoues, 4);
  ab[114] = st.bRejeuEnCours ? 1 : 0;
  FT_Pose(ab + 24, static_cast<u64>(st.llDebut), 8);
  std::vector<u16> tab = FT_tabUTF16(st.sPoste);
  if (tab.size() > kPOSTE_MAX) tab.resize(kPOSTE_MAX);
  // A pair cut in two loses its first half too.
  if (!tab.empty() && tab.back() >= 0xD800 && tab.back() < 0xDC00) tab.pop_back();
  FT_Pose(ab + 32, tab.size(), 2);
  for (std::size_t i = 0; i < tab.size(); ++i) FT_Pose(ab + 34 + 2 * i, tab[i], 2);
  FT_Pose(ab + kOFFSET_CRC_ENTETE, nCRC32(ab, kOFFSET_CRC_ENTETE), 4);
}

bool bLitEntete(const u8* p, std::size_t n, STEnteteTrs* pst) {
  if (p == nullptr || n < kTAILLE_ENTETE) return false;
  if (FT_Lit(p, 4) != kMAGIC_ENTETE || FT_Lit(p + 4, 2) != kVERSION || FT_Lit(p + 6, 2) != kTAILLE_ENTETE)
    return false;
  if (nCRC32(p, kOFFSET_CRC_ENTETE) != static_cast<u32>(FT_Lit(p + kOFFSET_CRC_ENTETE, 4))) return false;
  const u32 eEtat = static_cast<u32>(FT_Lit(p + 8, 4));
  const std::size_t nPoste = static_cast<std::size_t>(FT_Lit(p + 32, 2));
  if (eEtat > ETAT_ANNULATION || nPoste > kPOSTE_MAX || p[114] > 1) return false;
  STEnteteTrs st;
  st.eEtat = eEtat;
  st.nNumero = static_cast<u32>(FT_Lit(p + 12, 4));
  st.nProcessus = static_cast<u32>(FT_Lit(p + 16, 4));
  st.llDebut = static_cast<i64>(FT_Lit(p + 24, 8));
  st.nRejoues = static_cast<u32>(FT_Lit(p + 20, 4));
  st.bRejeuEnCours = p[114] != 0;
  st.sPoste = FT_sDeUTF16(p + 34, nPoste);
  *pst = std::move(st);
  return true;
}

std::vector<u8> tabEcritEntree(const STEntreeTrs& st) {
  std::vector<u8> tab;
  const std::vector<u16> tabNom = FT_tabUTF16(st.sFichier);
  FT_Ajoute(&tab, kMAGIC_ENTREE, 4);
  FT_Ajoute(&tab, 0, 4);  // the size, set below
  FT_Ajoute(&tab, st.nSequence, 4);
  FT_Ajoute(&tab, st.eOperation, 1);
  FT_Ajoute(&tab, 0, 3);
  FT_Ajoute(&tab, static_cast<u64>(st.llEnregistrement), 8);
  FT_Ajoute(&tab, tabNom.size() & 0xFFFF, 2);
  for (std::size_t i = 0; i < tabNom.size() && i < 0xFFFF; ++i) FT_Ajoute(&tab, tabNom[i], 2);
  const auto Bloc = [&tab](const std::vector<u8>& t) {
    FT_Ajoute(&tab, t.size(), 4);
    tab.insert(tab.end(), t.begin(), t.end());
  };
  Bloc(st.tabImage);
  Bloc(st.tabNulls);
  FT_Ajoute(&tab, st.tabMemos.size(), 4);
  for (const STPartieMemo& stMemo : st.tabMemos) {
    FT_Ajoute(&tab, stMemo.nMemo, 4);
    FT_Ajoute(&tab, stMemo.eGenre, 1);
    Bloc(stMemo.tab);
  }
  FT_Pose(tab.data() + 4, tab.size() + 4, 4);
  FT_Ajoute(&tab, nCRC32(tab.data(), tab.size()), 4);
  return tab;
}

std::vector<u8> tabEcritEntreeAjout(u32 nSequence, const std::wstring& sFichier, i64 llEnregistrement,
                                    std::size_t nTaille) {
  STEntreeTrs st;
  st.nSequence = nSequence;
  st.eOperation = 0;
  st.llEnregistrement = llEnregistrement;
  st.sFichier = sFichier;
  const std::size_t nSimple = tabEcritEntree(st).size();
  if (nTaille > nSimple) st.tabImage.assign(nTaille - nSimple, 0);
  return tabEcritEntree(st);
}

void EcritEntreesAjout(u32 nSequence, const std::wstring& sFichier, i64 llEnregistrement, i64 nPas, u32 nEntrees,
                       std::size_t nTaille, std::vector<u8>* pTab) {
  if (nEntrees == 0) return;
  // The first entry, then each one from it: its sequence number, its
  // record and its CRC (its last 4 bytes) set again.
  constexpr std::size_t kOFFSET_SEQUENCE = 8;
  constexpr std::size_t kOFFSET_ENREGISTREMENT = 16;
  const std::vector<u8> tabModele = tabEcritEntreeAjout(nSequence, sFichier, llEnregistrement, nTaille);
  const std::size_t n = tabModele.size();
  std::size_t o = pTab->size();
  pTab->resize(o + n * nEntrees);
  for (u32 i = 0; i < nEntrees; ++i, o += n) {
    u8* p = pTab->data() + o;
    std::memcpy(p, tabModele.data(), n);
    FT_Pose(p + kOFFSET_SEQUENCE, nSequence + i, 4);
    FT_Pose(p + kOFFSET_ENREGISTREMENT, static_cast<u64>(llEnregistrement + static_cast<i64>(i) * nPas), 8);
    FT_Pose(p + n - 4, nCRC32(p, n - 4), 4);
  }
}

eLECTURE eLitFichier(const u8* p, std::size_t n, STFichierTrs* pst) {
  *pst = STFichierTrs();
  if (n < kTAILLE_ENTETE) return LECTURE_LIBRE;
  if (!bLitEntete(p, n, &pst->stEntete)) {
    // A header cut while it was first written (nothing after it) leaves
    // the file free: no write of the transaction had begun.
    return n == kTAILLE_ENTETE || FT_bZeros(p + kTAILLE_ENTETE, n - kTAILLE_ENTETE) ? LECTURE_LIBRE
                                                                                      : LECTURE_ENDOMMAGEE;
  }
  std::size_t i = kTAILLE_ENTETE;
  pst->nTailleValide = i;
  while (i < n) {
    const std::size_t nReste = n - i;
    if (FT_bZeros(p + i, nReste)) return LECTURE_COUPEE;
    if (nReste < 8) return LECTURE_COUPEE;
    const u64 nTaille = FT_Lit(p + i + 4, 4);
    if (FT_Lit(p + i, 4) != kMAGIC_ENTREE || nTaille < kENTREE_MIN || nTaille > kENTREE_MAX)
      return LECTURE_ENDOMMAGEE;
    if (nTaille > nReste) return LECTURE_COUPEE;
    STEntreeTrs st;
    if (!FT_bLitEntree(p + i, static_cast<std::size_t>(nTaille), &st)) {
      // The last entry, cut inside its own bytes (the room of zeros written
      // ahead of the entries may follow it); any other is damage.
      const std::size_t nApres = static_cast<std::size_t>(i + nTaille);
      return nApres == n || FT_bZeros(p + nApres, n - nApres) ? LECTURE_COUPEE : LECTURE_ENDOMMAGEE;
    }
    if (st.nSequence != pst->tabEntrees.size()) return LECTURE_ENDOMMAGEE;
    pst->tabEntrees.push_back(std::move(st));
    i += static_cast<std::size_t>(nTaille);
    pst->nTailleValide = i;
  }
  return LECTURE_ENTIERE;
}

}  // namespace vj::trs
