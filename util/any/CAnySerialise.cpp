// The serialised form of a dynamic value: the writer (CAny::Serialise) and
// the readers of both record forms (CAny::Deserialise, LoadAnyFromBuffer).
// The layout and the table of value bytes are in AnyRecord.h.
//
// The readers distrust the record: every length is checked against the bytes
// that remain before anything is read or the value is changed, no read goes
// past the record, the buffer never grows, and record bytes are never taken
// for pointers. A damaged record answers false with the value and the cursor
// as they were.
#include <cstring>
#include <vector>

#include "util/any/AnyRecord.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using namespace anyrecord;

// Setter statuses from this one on are failures (the string layer's 100 no
// memory, 108 too long; __SetType's 100 no decimal).
constexpr int kSTATUT_ECHEC = 100;

// A coded buffer is decoded before its coded part is counted or read: its
// used size and bytes mean nothing until then (Get decodes by itself, but the
// bytes left must be counted before a length is trusted). The bytes before the first
// coded byte are plain, so a record lying wholly there is read as it is.
void DecodeSiBesoin(CVJBuffer& cl, u64 n) {
  if (cl.bIsCoded() && cl.dwGetOffset() + n > cl.dwGetFirstCodedByte()) {
    cl.ChangeFirstCodedByte(static_cast<unsigned long>(cl.dwGetFirstCodedByte()));
  }
}

void Revient(CVJBuffer& cl, u64 nOffset) { cl.SeekNoResize(static_cast<long>(nOffset), CVJBuffer::BUFFER_SEEK_DEBUT); }

u16 nLitU16(const u8* p) {
  u16 n = 0;
  std::memcpy(&n, p, sizeof(n));
  return n;
}

// Room for a native form taken from record bytes: aligned, zero beyond what
// was copied, so that a kind reading its fixed form (or a terminated text of
// at most kTAILLE_VALEUR bytes) never reads past it.
struct STValeurLocale {
  alignas(8) u8 ab[CAny_Intern::kTAILLE_VALEUR + 8] = {};
};

// ---------------------------------------------------------------------------
// Writing

// Characters and UTF-16 units. A wide text may hold what is no character
// (above U+10FFFF, or a surrogate code point not in a pair); the 16-bit forms
// have no room for it.
constexpr u32 kCAR_MAX = 0x10FFFF;
constexpr u16 kCAR_REMPLACEMENT = 0xFFFD;
constexpr bool bSurrogatHaut(u32 c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool bSurrogatBas(u32 c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool bCaractere(u32 c) { return c <= kCAR_MAX && !bSurrogatHaut(c) && !bSurrogatBas(c); }

void EcritUTF16(CVJBuffer& cl, const wchar_t* psz, unsigned long nLongueur) {
  // A character above U+FFFF as a surrogate pair; a pair held as two
  // characters as it is; anything else that is no character as U+FFFD, so
  // that the reader takes back every record written. Then a zero unit;
  // written by blocks to stay off the heap, never splitting a pair.
  u16 aUnites[256];
  unsigned long i = 0;
  while (i < nLongueur) {
    unsigned long n = 0;
    for (; n < 255 && i < nLongueur; ++i) {
      const u32 c = static_cast<u32>(psz[i]);
      if (c > 0xFFFF && c <= kCAR_MAX) {
        aUnites[n++] = static_cast<u16>(0xD800 + ((c - 0x10000) >> 10));
        aUnites[n++] = static_cast<u16>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else if (bSurrogatHaut(c) && i + 1 < nLongueur && bSurrogatBas(static_cast<u32>(psz[i + 1]))) {
        aUnites[n++] = static_cast<u16>(c);
        aUnites[n++] = static_cast<u16>(psz[++i]);
      } else {
        aUnites[n++] = bCaractere(c) ? static_cast<u16>(c) : kCAR_REMPLACEMENT;
      }
    }
    cl.Set(aUnites, n * kTAILLE_UNITE);
  }
  cl << u16{0};
}

void EcritValeur(CVJBuffer& cl, const CAny& clValeur) {
  const CAny_Intern* pclKind = clValeur.pclGetKind();
  const STForme st = stGetForme(static_cast<u8>(clValeur.nGetTypeCode()));
  const u8* pbyStockage = static_cast<const u8*>(clValeur.pGetValeur());
  switch (st.eForme) {
    case FORME_AUCUNE:
      return;
    case FORME_FIXE:
      cl.Set(pbyStockage, st.nOctets);
      return;
    case FORME_DECIMAL: {
      u8 abyPSB[kTAILLE_DECIMAL] = {};
      pclKind->nFillDataBuffer(abyPSB);
      cl.Set(abyPSB, kTAILLE_DECIMAL);
      return;
    }
    case FORME_UTF16: {
      const wchar_t* psz = nullptr;
      unsigned long nLongueur = 0;
      if (pclKind->nGetPCWSTR(&psz) != 0 || psz == nullptr || pclKind->nGetSTRLEN(&nLongueur) != 0) nLongueur = 0;
      EcritUTF16(cl, psz, nLongueur);
      return;
    }
    case FORME_CARW: {
      // One unit: a character above U+FFFF has no room in it.
      wchar_t c = 0;
      std::memcpy(&c, pbyStockage, sizeof(c));
      const u32 n = static_cast<u32>(c);
      cl << (n <= 0xFFFF && bCaractere(n) ? static_cast<u16>(n) : kCAR_REMPLACEMENT);
      return;
    }
    case FORME_ANSI: {
      // An absent text is written as the empty one.
      const char* psz = nullptr;
      unsigned long nLongueur = 0;
      if (pclKind->nGetPCASTR(&psz) != 0 || psz == nullptr || pclKind->nGetSTRLEN(&nLongueur) != 0) nLongueur = 0;
      if (nLongueur != 0) cl.Set(psz, nLongueur);
      cl << u8{0};
      return;
    }
    case FORME_BINAIRE: {
      unsigned long nTaille = 0;
      void* p = nullptr;
      if (pclKind->nGetDataSize(&nTaille) == 0 && nTaille != 0 && pclKind->nGetDataAdr(&p) == 0 && p != nullptr) {
        cl.Set(p, nTaille);
      }
      return;
    }
    case FORME_ETROIT: {
      u8 aby[16];
      for (unsigned i = 0; i < st.nOctets; ++i) {
        wchar_t c = 0;
        std::memcpy(&c, pbyStockage + i * sizeof(wchar_t), sizeof(c));
        aby[i] = static_cast<u8>(c);
      }
      cl.Set(aby, st.nOctets);
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Reading the value bytes of a current record

// n >= 1 units of the record into aligned memory.
std::vector<unsigned short> vUnites(const u8* p, int n) {
  std::vector<unsigned short> v(static_cast<size_t>(n));
  std::memcpy(v.data(), p, static_cast<size_t>(n) * kTAILLE_UNITE);
  return v;
}

// The units of a text or character form that a value reads from V value
// bytes: a text's units before its zero unit, a character's one unit.
u32 nUnitesLues(u8 nCode, u32 nV) {
  const STForme st = stGetForme(nCode);
  if (st.eForme == FORME_UTF16) return nV / kTAILLE_UNITE >= 1 ? nV / kTAILLE_UNITE - 1 : 0;
  if (st.eForme == FORME_CARW) return nV >= kTAILLE_UNITE ? 1 : 0;
  return 0;
}

// True when the n units at p are UTF-16: every surrogate in a pair, high
// then low.
bool bUTF16Valide(const u8* p, u32 n) {
  for (u32 i = 0; i < n; ++i) {
    const u16 c = nLitU16(p + i * kTAILLE_UNITE);
    if (bSurrogatBas(c)) return false;
    if (bSurrogatHaut(c)) {
      if (i + 1 >= n || !bSurrogatBas(nLitU16(p + (i + 1) * kTAILLE_UNITE))) return false;
      ++i;
    }
  }
  return true;
}

// The characters of n valid UTF-16 units, pairs joined.
std::vector<wchar_t> vCaracteres(const u8* p, u32 n) {
  std::vector<wchar_t> v;
  v.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    const u32 c = nLitU16(p + i * kTAILLE_UNITE);
    if (bSurrogatHaut(c) && i + 1 < n) {
      const u32 nBas = nLitU16(p + (i + 1) * kTAILLE_UNITE);
      v.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (nBas - 0xDC00)));
      ++i;
    } else {
      v.push_back(static_cast<wchar_t>(c));
    }
  }
  return v;
}

// Sets the freshly typed (or kept) value from its V value bytes at p. A V
// shorter than a fixed-size form takes nothing: the value keeps what it had.
int nLitValeur(CAny& clValeur, const u8* p, u32 nV) {
  CAny_Intern* pclKind = clValeur.pclGetKind();
  const u8 nCode = static_cast<u8>(clValeur.nGetTypeCode());
  const STForme st = stGetForme(nCode);
  switch (st.eForme) {
    case FORME_AUCUNE:
      return 0;
    case FORME_FIXE: {
      if (nV < st.nOctets) return 0;
      STValeurLocale stLocale;
      std::memcpy(stLocale.ab, p, st.nOctets);
      return pclKind->SetValue(stLocale.ab);
    }
    case FORME_DECIMAL:
      if (nV < kTAILLE_DECIMAL) return 0;
      return pclKind->SetValue(p, kTAILLE_DECIMAL);
    case FORME_UTF16: {
      const int n = static_cast<int>(nV / kTAILLE_UNITE) - 1;  // the zero unit not counted
      if (n >= 1) {
        // A text with pairs takes them as the characters they make.
        const std::vector<wchar_t> vCar = vCaracteres(p, static_cast<u32>(n));
        if (vCar.size() < static_cast<size_t>(n)) {
          if (nCode == 110) static_cast<CAny_KLPSTRW*>(pclKind)->__DeleteStr();
          return pclKind->SetValue(vCar.data(), static_cast<unsigned long>(vCar.size() * sizeof(wchar_t)));
        }
      }
      if (nCode == 16) {
        if (n < 1) return CAny_KLDSTRW::s_SetFromUTF16(&clValeur, nullptr, 0);
        const std::vector<unsigned short> v = vUnites(p, n);
        return CAny_KLDSTRW::s_SetFromUTF16(&clValeur, v.data(), n);
      }
      static_cast<CAny_KLPSTRW*>(pclKind)->__DeleteStr();
      if (n < 1) return 0;
      const std::vector<unsigned short> v = vUnites(p, n);
      return CAny_KLPSTRW::s_SetFromUTF16(&clValeur, v.data(), n);
    }
    case FORME_CARW: {
      if (nV < kTAILLE_UNITE) return 0;
      unsigned short nUnite = 0;
      std::memcpy(&nUnite, p, sizeof(nUnite));
      return CAny_KLCARW::s_SetFromUTF16(&clValeur, &nUnite, 1);
    }
    case FORME_ANSI:
      // The text is the V - 1 bytes before its zero.
      if (nCode == 18) {
        static_cast<CAny_KLPSTRA*>(pclKind)->__DeleteStr();
        return nV >= 2 ? pclKind->SetValue(p, nV - 1) : 0;
      }
      return pclKind->SetValue(p, nV >= 1 ? nV - 1 : 0);
    case FORME_BINAIRE:
      return pclKind->SetValue(p, nV);
    case FORME_ETROIT: {
      if (nV < st.nOctets) return 0;
      wchar_t ac[16] = {};
      for (unsigned i = 0; i < st.nOctets; ++i) ac[i] = static_cast<wchar_t>(static_cast<signed char>(p[i]));
      return pclKind->SetValue(ac);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reading the value bytes of an older record

// n bytes of 32-bit characters from the record into aligned memory, whole
// characters only; then the kind's SetValue(p, byte count).
int nLitLarge(CAny_Intern* pclKind, const u8* p, u64 nOctets) {
  const u64 nCaracteres = nOctets / sizeof(wchar_t);
  if (nCaracteres == 0) {
    const wchar_t cVide = 0;
    return pclKind->SetValue(&cVide, 0);
  }
  std::vector<wchar_t> v(nCaracteres);
  std::memcpy(v.data(), p, nCaracteres * sizeof(wchar_t));
  return pclKind->SetValue(v.data(), static_cast<unsigned long>(nCaracteres * sizeof(wchar_t)));
}

// The bytes of 32-bit characters that an older record of nPris bytes gives
// a wide text: the terminator not counted; a record cut short of its
// terminator keeps its whole characters.
u64 nOctetsLarges(u8 nCode, u64 nPris) {
  const u64 nSansTerminateur = nPris >= kANCIEN_TERMINATEUR_LARGE ? nPris - kANCIEN_TERMINATEUR_LARGE : 0;
  if (nCode == 110) return nSansTerminateur;
  return nPris % 4 == 0 ? nSansTerminateur : nPris - 1;
}

// True when the whole 32-bit characters of n bytes at p are all characters.
bool bLargesValides(const u8* p, u64 nOctets) {
  for (u64 i = 0; i + sizeof(u32) <= nOctets; i += sizeof(u32)) {
    u32 c = 0;
    std::memcpy(&c, p + i, sizeof(c));
    if (!bCaractere(c)) return false;
  }
  return true;
}

int nLitValeurAncienne(CAny& clValeur, u16 nType, const u8* p, u64 nPris) {
  const u8 nCode = static_cast<u8>(nType & 0xFF);
  int nStatut = 0;
  switch (nCode) {
    case 110:
    case 16:
      nStatut = clValeur.__SetType(nCode);
      if (nStatut < kSTATUT_ECHEC) nStatut = nLitLarge(clValeur.pclGetKind(), p, nOctetsLarges(nCode, nPris));
      break;
    case 13:
      // A packed form cut short is not read: the decimal keeps its value.
      nStatut = clValeur.__SetType(13);
      if (nStatut < kSTATUT_ECHEC && nPris >= kTAILLE_DECIMAL) nStatut = clValeur.pclGetKind()->SetValue(p, nPris);
      break;
    default: {
      nStatut = clValeur.__SetType(nType);
      if (nStatut >= kSTATUT_ECHEC || nPris == 0 || bTypeReference(nCode)) break;
      CAny_Intern* pclKind = clValeur.pclGetKind();
      if (bTypeTexteBorne(nCode)) {
        nStatut = pclKind->SetValueFromANSI(p, static_cast<unsigned long>(nCode == 19 ? nPris - 1 : nPris));
      } else {
        // A fixed native form: a bounded copy, zero-extended when the record
        // is shorter than the form.
        STValeurLocale stLocale;
        const u64 n = nPris < CAny_Intern::kTAILLE_VALEUR ? nPris : CAny_Intern::kTAILLE_VALEUR;
        std::memcpy(stLocale.ab, p, n);
        nStatut = pclKind->SetValueFromANSI(stLocale.ab, static_cast<unsigned long>(n));
      }
      break;
    }
  }
  clValeur.SetFlags(0);
  return nStatut;
}

}  // namespace

// ---------------------------------------------------------------------------

void CAny::Serialise(CVJBuffer& cl) const {
  cl << kMARQUEUR;
  const unsigned long nOffsetLongueur = cl.dwReserveNombreElement();
  cl << kTAILLE_ENTETE << nGetType();
  EcritValeur(cl, *this);
  const u64 nFinLongueur = nOffsetLongueur + sizeof(u32);
  cl.SetNombreElement(nOffsetLongueur, static_cast<unsigned long>(cl.dwGetOffset() - nFinLongueur));
}

bool CAny::Deserialise(CVJBuffer& cl) {
  const u64 nDebut = cl.dwGetOffset();
  u16 nMarqueur = 0;
  u32 nL = 0;
  const u8* p = nullptr;
  try {
    if (!cl.Get(&nMarqueur, sizeof(nMarqueur))) return false;
    if ((nMarqueur & kMARQUEUR) != kMARQUEUR) {
      Revient(cl, nDebut);
      return LoadAnyFromBuffer(cl, *this);
    }
    // L must hold H and the type word and lie wholly in the buffer: a record
    // that claims more is damaged, and is neither read nor skipped.
    if (!cl.Get(&nL, sizeof(nL)) || nL < kLONGUEUR_MIN) {
      Revient(cl, nDebut);
      return false;
    }
    DecodeSiBesoin(cl, nL);
    if (nL > cl.dwGetReste()) {
      Revient(cl, nDebut);
      return false;
    }
    p = cl.xpbyLit(nL);
  } catch (...) {
    // A coded part that cannot be decoded: the buffer's failure, the cursor kept.
    Revient(cl, nDebut);
    throw;
  }
  const u16 nH = nLitU16(p + (kOFFSET_TAILLE_ENTETE - kFIN_LONGUEUR));
  const u16 nType = nLitU16(p + (kOFFSET_TYPE - kFIN_LONGUEUR));
  if (nH > nL) {
    Revient(cl, nDebut);
    return false;
  }

  // Text units that are no UTF-16 (a surrogate out of its pair) are damage.
  const u8 nCode = static_cast<u8>(nType & 0xFF);
  if (!bUTF16Valide(p + nH, nUnitesLues(nCode, nL - nH))) {
    Revient(cl, nDebut);
    return false;
  }

  // The cursor has passed the record, whatever its value bytes hold.
  int nStatut = __SetType(nType);
  if (nStatut < kSTATUT_ECHEC) nStatut = nLitValeur(*this, p + nH, nL - nH);
  SetFlags(static_cast<u16>(nType & kFLAGS));
  return nStatut < kSTATUT_ECHEC;
}

bool LoadAnyFromBuffer(CVJBuffer& cl, CAny& clValeur) {
  const u64 nDebut = cl.dwGetOffset();
  u16 nType = 0;
  u64 nPris = 0;
  const u8* p = nullptr;
  try {
    if (!cl.Get(&nType, sizeof(nType))) return false;
    if ((nType & 0xFF) == 0) {
      // The empty value has no count: the record is the type word alone.
      clValeur.__SetType(0);
      clValeur.SetFlags(0);
      return true;
    }
    u32 nN = 0;
    if (!cl.Get(&nN, sizeof(nN))) {
      Revient(cl, nDebut);
      return false;
    }
    // A count past the end of the buffer is cut to the bytes present.
    DecodeSiBesoin(cl, nN);
    nPris = nN < cl.dwGetReste() ? nN : cl.dwGetReste();
    p = cl.xpbyLit(nPris);
  } catch (...) {
    Revient(cl, nDebut);
    throw;
  }

  // A wide text holding what is no character (above U+10FFFF, a surrogate)
  // is damage: its 16-bit forms could not hold it.
  const u8 nCode = static_cast<u8>(nType & 0xFF);
  if ((nCode == 16 || nCode == 110) && !bLargesValides(p, nOctetsLarges(nCode, nPris))) {
    Revient(cl, nDebut);
    return false;
  }

  const int nStatut = nLitValeurAncienne(clValeur, nType, p, nPris);
  clValeur.SetFlags(static_cast<u16>(nType & CAny::kFLAGS));
  return nStatut < kSTATUT_ECHEC;
}

}  // namespace vj
