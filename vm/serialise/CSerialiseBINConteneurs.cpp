// The binary format's blocks of dynamic values (variants), associative
// arrays, queues, stacks and lists: writer and reader.
#include <cstring>
#include <string>
#include <vector>

#include "include/IDecimal.h"
#include "util/any/CAny.h"
#include "util/values/CDecimal.h"
#include "util/errors/CXError.h"
#include "util/strings/StrBlock.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/variables/CInstanceClasse.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CMemoireKL.h"

namespace vj {

namespace fb = formatbin;

namespace {

// The kinds whose useful data a variant carries as they are.
bool bDonneesUtiles(u16 w) {
  // Both the variant writer and reader branch on this list: a kind in it is stored as a u32 byte
  // count followed by the raw bytes. Adding a kind here changes both sides at once, and blocks
  // already written with another payload for that kind would no longer read.
  switch (w) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 17: case 18: case 19: case 26: case 27: case 28: case 128: case 129:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Variants -----------------------------------------------------------------------------------------------------

bool CSerialiseBIN::__bSerialiseVariant(const unsigned char* pby) {
  // The block is the mark VAR1, a u32 length, the u16 kind, the payload and the mark VAR2. The
  // length covers the kind and the payload but not itself: a kind with 4 useful bytes gives 2 + 4
  // + 4 = 10. A false return leaves the block half written, so the caller has to treat the output
  // as incomplete.
  const auto* pclValeur = reinterpret_cast<const CAny*>(pby);
  const CAny_Intern* pclKind = pclValeur->pclGetKind();
  const u16 w = static_cast<u16>(pclValeur->nGetType() & 0xFF);
  CVJBuffer& cl = m_clDonnees;
  cl << fb::kVAR1;
  const unsigned int nLongueur = cl.nReserveTaillePartie();
  // __bDeserialiseVariant passes the code it reads through the same function, so the mapping has
  // to undo itself for a kind to come back as it was.
  cl << fb::wEchangeDateHeure(w);
  if (bDonneesUtiles(w)) {
    unsigned long n = 0;
    void* p = nullptr;
    // A failed call or a null address is written as a count of 0 with no bytes, which keeps the
    // block well formed.
    if (pclKind->nGetUtilDataSize(&n) != 0 || pclKind->nGetDataAdr(&p) != 0 || p == nullptr) n = 0;
    cl << static_cast<u32>(n);
    if (n != 0) cl.Set(p, n);
  } else if (w == 16 || w == 110 || w == 81) {
    const wchar_t* psz = nullptr;
    unsigned long n = 0;
    if (pclKind->nGetPCWSTR(&psz) != 0 || psz == nullptr || pclKind->nGetSTRLEN(&n) != 0) n = 0;
    __SerialiseChaineUnicodeVariant(psz, n);
  } else if (w == 13) {
    unsigned char abyPSB[fb::kTAILLE_DECIMAL_PSB] = {};
    pclKind->nFillDataBuffer(abyPSB);
    CDecimal clDecimal(CDecimal::kPRECISION_MAX, 0);
    clDecimal.SetPSB(abyPSB);
    // The decimal goes through CDecimal to learn its precision and scale, so that only the
    // mantissa bytes this precision needs are written. Precision 0 falls back to the full size, as
    // __s_nGetTailleNumerique does when the value is read.
    const int nPrecision = clDecimal.nPrecision();
    const int nEchelle = clDecimal.nScale();
    unsigned char aby[fb::kTAILLE_DECIMAL_PSB] = {};
    const int nOctets = nPrecision == 0 ? static_cast<int>(fb::kTAILLE_DECIMAL_PSB) : IDecimal::mg_PToN[nPrecision];
    clDecimal.nToMemory(aby, nPrecision, nEchelle);
    cl << static_cast<u8>(nPrecision) << static_cast<u8>(nEchelle);
    cl.Set(aby, static_cast<unsigned long>(nOctets));
  } else if (w == 24 || w == 25) {
    const wchar_t* psz = nullptr;
    const u32 n = w == 24 ? 8 : 9;
    void* p = nullptr;
    if (pclKind->nGetAdr(&p) == 0) psz = static_cast<const wchar_t*>(p);
    cl << n;
    // One byte goes out per character, the low one, always 8 or 9 of them as announced by the
    // count. Without a text, zeros fill the places so that the count stays true.
    for (u32 i = 0; i < n; ++i) {
      wchar_t c = 0;
      if (psz != nullptr) std::memcpy(&c, psz + i, sizeof c);
      cl << static_cast<u8>(c & 0xFF);
    }
  } else if (w == 108) {
    // An object held: its value, when it can push itself onto a slot.
    void* p = nullptr;
    auto* piObjet = pclKind->nFillBuffer(&p) == 0 ? static_cast<IObjetBase*>(p) : nullptr;
    CObjetClasse* pclObjetClasse = piObjet != nullptr ? piObjet->vpclGetCObjetClasse() : nullptr;
    CGeneriqueObjet* pclObjet =
        piObjet != nullptr && pclObjetClasse == nullptr ? piObjet->vpclGetCGeneriqueObjet() : nullptr;
    if (pclObjetClasse != nullptr) {
      // A class instance: its reference, as a value of type 37 (the class
      // object came with a reference of its own).
      cl << fb::kBAE1;
      const unsigned int nBloc = cl.nReserveTaillePartie();
      cl << static_cast<u16>(37);
      // The result is kept rather than tested at once, so that the class object is released on the
      // failing path too.
      const bool bInstance = __SerialiseInstanceClasse(pclObjetClasse->clGetInstance().pclGetInstance());
      pclObjetClasse->vRelease();
      if (!bInstance) return false;
      cl.SetTaillePartie(nBloc);
      cl << fb::kBAE2;
    } else if (pclObjet != nullptr) {
      CSLevel clNiveau;
      if (pclObjet->vbEmpileDirect(&clNiveau)) {
        const CTypeCommun& clType = clNiveau.clGetType();
        cl << fb::kBAE1;
        const unsigned int nBloc = cl.nReserveTaillePartie();
        __SerialiseType(clType);
        // The type and the value are both read from clNiveau, so the purge has to come after the
        // write and before the test on b, which may return.
        const bool b = __bSerialise(clNiveau.pbyGetValeur(), clType, 1, static_cast<unsigned long>(clType.nGetSize()));
        clNiveau.Purge(m_pclVM);
        if (!b) {
          pclObjet->vRelease();
          return false;
        }
        cl.SetTaillePartie(nBloc);
        cl << fb::kBAE2;
      }
      pclObjet->vRelease();  // the reference the object gave
    }
  } else if (w == 111) {
    // A component object: its reference.
    void* p = nullptr;
    auto* piComposante = pclKind->nFillBuffer(&p) == 0 ? static_cast<IObjetComposante*>(p) : nullptr;
    CObjetDINO* pclObjet = piComposante != nullptr ? CObjetDINO::s_pclGetKLObjetDINO(piComposante, 1) : nullptr;
    // The object is released only after its reference has been written, and before the result is
    // tested. A component that gives no object is passed on as null.
    const bool b = __bSerialiseObjetDINO(pclObjet);
    if (pclObjet != nullptr) pclObjet->vRelease();
    if (!b) return false;
  }
  // Any other kind (an object held, among others): no payload.
  cl.SetTaillePartie(nLongueur);
  cl << fb::kVAR2;
  return true;
}

// Reads the payload of a kind 108 variant whose kind the caller has already set. A class instance
// and a dynamic array are rebuilt; a value of another inner type is stepped over by the block's
// length and the variant is left as the caller prepared it.
bool CSerialiseBIN::__bDeserialiseObjetVariant(u64& nPosition, u64 nFin, CAny& clValeur) {
  // "BAE1" u32 B, u16 inner type, the value, "BAE2" 8 + B bytes after "BAE1".
  const u64 nDebut = nPosition;
  u32 nBloc = 0;
  u16 wType = 0;
  if (!__bVerifieMarque(nPosition, fb::kBAE1) || !__bLitU32(nPosition, nBloc) || !s_bDansBloc(nPosition, nFin, nBloc)) {
    return false;
  }
  // The 8 bytes are the mark and the length word. With the mark at 100 and a length of 6, the
  // inner type is at 108, the block ends at 114 and the BAE2 mark is read there.
  const u64 nFinBloc = nDebut + 8 + nBloc;
  if (!__bLitU16(nPosition, wType)) return false;
  if ((wType & 0xFF) == 37) {
    u32 nNumero = 0;
    if (!__bLitU32(nPosition, nNumero)) return false;
    // The address of clValeur is handed over with the number, because the instance may not be
    // built yet and its reference is then set later. The variant must therefore stay where it is
    // until that happens. The null reference leaves the value as it is.
    if (nNumero != fb::kREFERENCE_NULLE) {
      CSerialiseInstance* pcl =
          pclDeserialiseInstanceDynamique(reinterpret_cast<unsigned char*>(&clValeur), STAdresseInstance::ADRESSE_ANY,
                                          nNumero, CSerialiseInstance::INSTANCE_CLASSE, nullptr, nullptr);
      if (pcl == nullptr) return false;
      // The instance exists already: the value holds it now.
      if (CInstanceClasse* pclInstance = pcl->pclGetInstance()) CSerialiseInstance::s_SetAnyInstance(clValeur, pclInstance);
    }
  } else if (wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    // Its elements may be dynamic values holding arrays in turn.
    if (m_nProfondeur >= fb::kPROFONDEUR_MAX) return false;
    auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
    pclTableau->vAddRef();
    // The depth goes up just for the nested read and comes down before its result is looked at, so
    // a failed array does not use up a level for those that follow.
    ++m_nProfondeur;
    const bool b = __bDeserialiseTableauObjet(nPosition, pclTableau);
    --m_nProfondeur;
    if (b) {
      // The face takes over the reference; the value takes its own on it.
      auto* piFace = new CFaceTableauVariant(pclTableau);
      clValeur.__SetType(108);
      clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(piFace));
      clValeur.SetFlags(0);
      piFace->vRelease();
    } else {
      pclTableau->LibereReference(m_pclVM);
    }
    // An array has to end exactly where its block does, while the other inner types are simply
    // taken to the end of the block.
    if (!b || nPosition != nFinBloc) return false;
  }
  nPosition = nFinBloc;
  return __bVerifieMarque(nPosition, fb::kBAE2);
}

// Called once the reference has been read. It returns without touching the value for the null
// reference, an unknown number or an object that is not there yet, so the variant then keeps the
// kind 111 that the reader gave it.
void CSerialiseBIN::__CompleteVariantDINO(u32 nNumero, CAny& clValeur) {
  // A component object already read: the value holds it at once.
  CSerialiseInstance* pcl = nNumero != fb::kREFERENCE_NULLE ? pclGetInstanceNumero(nNumero) : nullptr;
  CObjetDINO* pclObjet = pcl != nullptr ? pcl->pclGetObjetDINO() : nullptr;
  if (pclObjet == nullptr) return;
  clValeur.__SetType(111);
  clValeur.pclGetKind()->SetValue(static_cast<const void*>(pclObjet->vpiGetObjetComposante()));
  clValeur.SetFlags(0);
}

// Reads one variant block into the CAny at pby, which must already be constructed. On success
// nPosition is just past the VAR2 mark; on failure it stays wherever the read stopped and the
// value may be partly set.
bool CSerialiseBIN::__bDeserialiseVariant(u64& nPosition, unsigned char* pby) {
  auto* pclValeur = reinterpret_cast<CAny*>(pby);
  u32 nLongueur = 0;
  u16 wCode = 0;
  if (!__bVerifieMarque(nPosition, fb::kVAR1) || !__bLitU32(nPosition, nLongueur)) return false;
  // The reads before have kept nPosition within the data, so the subtraction cannot wrap. At
  // position 90 of 100 bytes, a length of 10 passes and 11 is refused.
  if (nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  // The second test catches a length of 0 or 1, too short to hold the kind's two bytes.
  if (!__bLitU16(nPosition, wCode) || nPosition > nFin) return false;
  const u16 w = fb::wEchangeDateHeure(static_cast<u16>(wCode & 0xFF));
  // The type has to be set before the payload is read, since pclGetKind then gives the kind object
  // that SetValue fills.
  pclValeur->__SetType(w);
  if (bDonneesUtiles(w)) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || !s_bDansBloc(nPosition, nFin, n)) return false;
    // A value refused by SetValue fails the read, except for kinds 17, 18, 19 and 28, which carry
    // on with whatever the call left in them.
    if (pclValeur->pclGetKind()->SetValue(m_pbyDonnees + nPosition, n) != 0 && w != 19 && w != 28 && w != 17 &&
        w != 18) {
      return false;
    }
    pclValeur->SetFlags(0);
  } else if (w == 16 || w == 110 || w == 81) {
    u32 n = 0;
    if (!__bLitU32(nPosition, n) || !s_bDansBloc(nPosition, nFin, n)) return false;
    std::wstring s;
    const unsigned char* p = m_pbyDonnees + nPosition;
    // Here n counts bytes, not characters: 6 bytes make 3 UTF-16 units, low byte first, and an odd
    // last byte is ignored.
    for (u32 i = 0; i + 1 < n; i += 2) {
      u32 c = static_cast<u32>(p[i]) | (static_cast<u32>(p[i + 1]) << 8);
      if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
        const u32 c2 = static_cast<u32>(p[i + 2]) | (static_cast<u32>(p[i + 3]) << 8);
        if (c2 >= 0xDC00 && c2 < 0xE000) {
          // A high and a low surrogate make one character: D83D and DE00 give 0x10000 + (0x3D <<
          // 10) + 0x200 = 0x1F600. The extra step of 2 skips the second half; a surrogate without
          // its partner is kept as a unit of its own.
          c = 0x10000 + ((c - 0xD800) << 10) + (c2 - 0xDC00);
          i += 2;
        }
      }
      s += static_cast<wchar_t>(c);
    }
    // An empty text is not passed to SetValue, so the value stays as __SetType left it. The size
    // given is in bytes and leaves out the terminating zero.
    if (!s.empty()) pclValeur->pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
    pclValeur->SetFlags(0);
  } else if (w == 24 || w == 25) {
    // 8 (date) or 9 (time) bytes widened to characters.
    u32 n = 0;
    // The limit of 9 keeps the tenth character of sz at zero, which ends the text handed to
    // SetValue.
    if (!__bLitU32(nPosition, n) || !s_bDansBloc(nPosition, nFin, n) || n > 9) return false;
    wchar_t sz[10] = {};
    for (u32 i = 0; i < n; ++i) sz[i] = static_cast<wchar_t>(m_pbyDonnees[nPosition + i]);
    pclValeur->pclGetKind()->SetValue(sz);
    pclValeur->SetFlags(0);
  } else if (w == 13) {
    // Precision, scale, mantissa: a decimal of precision 38.
    u8 nPrecision = 0, nEchelle = 0;
    if (!__bLit(nPosition, &nPrecision, 1) || !__bLit(nPosition, &nEchelle, 1) || nPrecision > fb::kPRECISION_MAX) {
      return false;
    }
    // The helper's size includes the precision and scale bytes, which have just been read, hence
    // the 2 taken off. The precision was checked before, so the mantissa cannot be larger than
    // aby.
    const u64 n = __s_nGetTailleNumerique(nPrecision) - 2;
    unsigned char aby[fb::kTAILLE_DECIMAL_PSB] = {};
    if (!s_bDansBloc(nPosition, nFin, n) || !__bLit(nPosition, aby, n)) return false;
    CDecimal clDecimal(CDecimal::kPRECISION_MAX, 0);
    clDecimal.FromMemory(aby, nPrecision, nEchelle);
    unsigned char abyPSB[fb::kTAILLE_DECIMAL_PSB] = {};
    clDecimal.GetPSB(abyPSB);
    pclValeur->pclGetKind()->SetValue(abyPSB, sizeof abyPSB);
    pclValeur->SetFlags(0);
  } else if (w == 108) {
    if (!__bDeserialiseObjetVariant(nPosition, nFin, *pclValeur)) return false;
  } else if (w == 111) {
    u32 nNumero = 0;
    if (!__bLitU32(nPosition, nNumero) || nPosition > nFin) return false;
    if (nNumero != fb::kREFERENCE_NULLE &&
        pclDeserialiseInstanceDynamique(pby, STAdresseInstance::ADRESSE_ANY, nNumero, CSerialiseInstance::INSTANCE_DINO,
                                        nullptr, nullptr) == nullptr) {
      return false;
    }
    __CompleteVariantDINO(nNumero, *pclValeur);
  }
  // Other kinds stay empty of that kind; the block's end is taken.
  nPosition = nFin;
  return __bVerifieMarque(nPosition, fb::kVAR2);
}

// ---- Complete types -------------------------------------------------------------------------------------------------

void CSerialiseBIN::__SerialiseTypeComplet(const CTypeCommun& clType) {
  // Writes a u32 length, the byte 1, the u16 type word and, for types 36 and 37, the class name as
  // a u32 byte count and UTF-8 text. A plain type has length 3; a class named Abc has 3 + 4 + 3 =
  // 10.
  CVJBuffer& cl = m_clDonnees;
  const unsigned int nLongueur = cl.nReserveTaillePartie();
  const u16 w = clType.wGetTypeMasque();
  cl << static_cast<u8>(1) << w;
  const u16 wBase = static_cast<u16>(w & 0xFF);
  if (wBase == 36 || wBase == 37) {
    const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(clType.pclGetTypeStructure());
    std::string s;
    for (const wchar_t* psz = pclClasse != nullptr ? pclClasse->vpszGetNomComplet(nullptr) : L""; *psz != 0; ++psz) {
      // U+00E9 takes the two-byte branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9. A type
      // without a class starts from the empty text, so it writes a count of 0 and no bytes.
      const auto c = static_cast<u32>(*psz);
      if (c < 0x80) {
        s += static_cast<char>(c);
      } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        s += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    cl << static_cast<u32>(s.size());
    if (!s.empty()) cl.Set(s.data(), static_cast<unsigned long>(s.size()));
  }
  cl.SetTaillePartie(nLongueur);
}

bool CSerialiseBIN::__bDeserialiseTypeComplet(u64& nPosition, CTypeCommun& clType) {
  u32 nLongueur = 0;
  u8 nVersion = 0;
  u16 w = 0;
  if (!__bLitU32(nPosition, nLongueur) || nLongueur > m_nTailleDonnees - nPosition) return false;
  const u64 nFin = nPosition + nLongueur;
  if (!__bLit(nPosition, &nVersion, 1) || !__bLitU16(nPosition, w) || nPosition > nFin) return false;
  // The values are read with the destination's own type: the stream's word
  // says how they were written. A structure or class type names its class
  // in UTF-8; the name must lie inside the type.
  clType = CTypeCommun(w);
  if ((w & 0xFF) == 36 || (w & 0xFF) == 37) {
    // The name is decoded only to check that it fits in the type. It is not kept, and clType
    // carries just the type word.
    std::wstring sNom;
    u64 nLu = 0;
    if (!__s_ReadStringUTF8(m_pbyDonnees + nPosition, nFin - nPosition, sNom, nLu)) return false;
  }
  nPosition = nFin;
  return true;
}

// ---- Associative arrays ---------------------------------------------------------------------------------------------

bool CSerialiseBIN::vbSerialiseTableauAssociatif(CObjetAssociatif* pclTableau, int) {
  return __SerialiseTableauAssociatif(pclTableau);
}

// The block is ASS1, a length, a header with its own length (key type, options, element type), the
// i32 count, then the entries and ASS2. Each entry is a length, the key as a variant and the
// value.
bool CSerialiseBIN::__SerialiseTableauAssociatif(CObjetAssociatif* pclTableau) {
  if (pclTableau == nullptr) return false;
  // The section object is filled by the access check and lives until the function returns, so what
  // it holds covers the whole walk over the entries.
  XISectionCritiqueRelease clSection;
  if (CObjetAssociatif::s_eValideAcces(pclTableau, 1, clSection, m_pclVM, m_pclErreur) != 0) return false;
  CVJBuffer& cl = m_clDonnees;
  cl << fb::kASS1;
  const unsigned int nLongueur = cl.nReserveTaillePartie();
  const unsigned int nEntete = cl.nReserveTaillePartie();
  cl << static_cast<u16>(pclTableau->nGetTypeCle() & CTypeCommun::kMASQUE_NULL);
  cl << static_cast<i32>(pclTableau->nGetOptions());
  __SerialiseTypeComplet(pclTableau->clGetTypeElement());
  cl.SetTaillePartie(nEntete);
  // The count goes out before the walk and the reader trusts it, so the walk below has to visit
  // exactly that many entries.
  cl << static_cast<i32>(pclTableau->nGetNbElement());
  const CTypeCommun& clType = pclTableau->clGetTypeElement();
  int nCurseur = 0, nCourant = -1;
  unsigned char* pby = nullptr;
  for (int nMode = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
       nMode = CObjetAssociatif::kPARCOURS_CROISSANT) {
    // The first turn carries the start flag and the later ones only the direction. A false return
    // is an error; the end of the walk is a success that leaves pby null.
    if (!pclTableau->bParcoursElement(nMode, nCurseur, nullptr, nCourant, pby, nullptr, m_pclVM, m_pclErreur)) {
      return false;
    }
    if (pby == nullptr) break;
    const unsigned int nEntree = cl.nReserveTaillePartie();
    if (!__bSerialiseVariant(reinterpret_cast<const unsigned char*>(pclTableau->pclGetCleOrigine(nCourant))) ||
        !__bSerialise(pby, clType, 1, static_cast<unsigned long>(clType.nGetSize()))) {
      return false;
    }
    cl.SetTaillePartie(nEntree);
  }
  cl.SetTaillePartie(nLongueur);
  cl << fb::kASS2;
  return true;
}

bool CSerialiseBIN::vbDeserialiseTableauAssociatif(CObjetAssociatif* pclTableau) {
  return pclTableau != nullptr && __bDeserialiseTableauAssociatif(m_nCurseur, pclTableau);
}

// The table is emptied before anything is checked, so a failed read leaves it empty or partly
// filled, never with its former entries.
bool CSerialiseBIN::__bDeserialiseTableauAssociatif(u64& nPosition, CObjetAssociatif* pclTableau) {
  pclTableau->SupprimeTout(m_pclVM);
  u32 nMarque = 0, nLongueur = 0, nEntete = 0;
  if (!__bLitU32(nPosition, nMarque) || !__bLitU32(nPosition, nLongueur) ||
      nLongueur > m_nTailleDonnees - nPosition) {
    return false;
  }
  const u64 nFin = nPosition + nLongueur;
  if (!__bLitU32(nPosition, nEntete) || !s_bDansBloc(nPosition, nFin, nEntete)) return false;
  const u64 nFinEntete = nPosition + nEntete;
  u16 wCle = 0;
  i32 nOptions = 0;
  CTypeCommun clTypeSource;
  if (!__bLitU16(nPosition, wCle) || !__bLit(nPosition, &nOptions, 4) ||
      !__bDeserialiseTypeComplet(nPosition, clTypeSource) || nPosition > nFinEntete) {
    return false;
  }
  // The key type and options are read only to get past them, and the table keeps its own. Going to
  // the header's end accepts a header longer than the fields read here.
  nPosition = nFinEntete;
  i32 nNombre = 0;
  // Each entry takes at least its length word.
  if (!__bLit(nPosition, &nNombre, 4) || nNombre < 0 ||
      !s_bDansBloc(nPosition, nFin, 4 * static_cast<u64>(nNombre))) {
    return false;
  }
  // The count has been held against the bytes left before any room is made: 40 bytes can announce
  // 10 entries at most.
  if (!pclTableau->PrepareTableauDeserialisation(nNombre)) return false;
  const CTypeCommun& clType = pclTableau->clGetTypeElement();
  // The entries are in one block, which moves when the table grows past
  // what was prepared: values that may leave a reference waiting at their
  // address are read once every entry is in.
  struct STValeur {
    // An index is kept instead of an address, because an address would no longer hold after the
    // table's block has moved.
    int nIndice;
    u64 nPosition;
    u64 nFin;
  };
  std::vector<STValeur> tabApres;
  const bool bApres = _s_bPeutReferencer(clType);
  // nValeur is a copy, so reading a value does not move the position in the main loop. Only
  // LECTURE_FAITE is accepted: a value that was merely skipped fails the table, and so does one
  // that runs past its entry.
  const auto LitValeur = [&](u64 nValeur, u64 nFinEntree, unsigned char* pby) {
    return __eDeserialiseUn(nValeur, clTypeSource, pby, clType, nullptr) == LECTURE_FAITE && nValeur <= nFinEntree;
  };
  for (i32 i = 0; i < nNombre; ++i) {
    u32 nEntree = 0;
    if (!__bLitU32(nPosition, nEntree) || !s_bDansBloc(nPosition, nFin, nEntree)) return false;
    const u64 nFinEntree = nPosition + nEntree;
    CAny clCle;
    {
      // The key is a local that disappears at the end of the turn, while reading a variant may
      // hand its address on for a later reference. The guard is in force for this read alone.
      const CLectureTemporaire clTemporaire(*this);
      if (!__bDeserialiseVariant(nPosition, reinterpret_cast<unsigned char*>(&clCle))) return false;
    }
    unsigned char* pby = pclTableau->pbyInsereElement(clCle, m_pclVM, m_pclErreur);
    if (pby == nullptr || nPosition > nFinEntree) return false;
    if (bApres) {
      int nIndice = -1;
      if (!_s_bIndiceEntree(*pclTableau, pby, nIndice)) return false;
      tabApres.push_back({nIndice, nPosition, nFinEntree});
    } else if (!LitValeur(nPosition, nFinEntree, pby)) {
      return false;
    }
    nPosition = nFinEntree;
  }
  // Nothing is inserted any more, so the address found from each index stays good while its value
  // is read and afterwards.
  for (const STValeur& st : tabApres) {
    if (!LitValeur(st.nPosition, st.nFin, pclTableau->pbyGetValeur(st.nIndice))) return false;
  }
  nPosition = nFin;
  return __bVerifieMarque(nPosition, fb::kASS2);
}

// ---- Queues, stacks and lists ---------------------------------------------------------------------------------------

bool CSerialiseConteneurBIN::vbSerialiseElementConteneur(const unsigned char* pbyValeur, const CTypeCommun& clType) {
  // The container calls this once for each element it gives out. The counter goes up only after a
  // successful write, and __SerialiseConteneur takes the block's element count from it.
  if (!m_clSerialise.__bSerialise(pbyValeur, clType, 1, static_cast<unsigned long>(clType.nGetSize()))) return false;
  ++m_nNombre;
  return true;
}

// The read moves m_nPosition itself, so successive calls walk through the elements. A skipped
// value is accepted too and leaves the slot as the container made it.
bool CSerialiseConteneurBIN::vbDeserialiseElementConteneur(unsigned char* pbyValeur, const CTypeCommun& clType) {
  // The element's stream type is taken to be the container's element type.
  return m_clSerialise.__eDeserialiseUn(m_nPosition, clType, pbyValeur, clType, nullptr) != CSerialiseBIN::LECTURE_ECHEC;
}

bool CSerialiseBIN::vbSerialiseConteneur(CObjetConteneur* pclConteneur, int) { return __SerialiseConteneur(pclConteneur); }

bool CSerialiseBIN::__SerialiseConteneur(CObjetConteneur* pclConteneur) {
  if (pclConteneur == nullptr) return false;
  CVJBuffer& cl = m_clDonnees;
  cl << fb::kC001;
  const unsigned int nLongueur = cl.nReserveTaillePartie();
  const unsigned int nEntete = cl.nReserveTaillePartie();
  // The container writes no description of its own.
  cl.SetTaillePartie(nEntete);
  // The number of elements is known only once the container has run through them, so its place is
  // reserved here and filled after the walk.
  const unsigned long nNombre = cl.dwReserveNombreElement();
  CSerialiseConteneurBIN clEcrivain(*this, 0, 0);
  // A container that stops is a failure passed up.
  if (!pclConteneur->vbSerialiseElement(clEcrivain)) return false;
  cl.SetNombreElement(nNombre, clEcrivain.nGetNombre());
  cl.SetTaillePartie(nLongueur);
  cl << fb::kC002;
  return true;
}

bool CSerialiseBIN::vbDeserialiseConteneur(CObjetConteneur* pclConteneur) {
  return pclConteneur != nullptr && __bDeserialiseConteneur(m_nCurseur, pclConteneur);
}

// The container is emptied first, so a failed read does not bring its old elements back. The
// header is stepped over by its length whatever it holds.
bool CSerialiseBIN::__bDeserialiseConteneur(u64& nPosition, CObjetConteneur* pclConteneur) {
  if (!pclConteneur->vbSupprimeTout(m_pclVM, m_pclErreur)) return false;
  u32 nMarque = 0, nLongueur = 0, nEntete = 0, nNombre = 0;
  if (!__bLitU32(nPosition, nMarque) || !__bLitU32(nPosition, nLongueur) ||
      nLongueur > m_nTailleDonnees - nPosition) {
    return false;
  }
  const u64 nFin = nPosition + nLongueur;
  if (!__bLitU32(nPosition, nEntete) || !s_bDansBloc(nPosition, nFin, nEntete)) return false;
  nPosition += nEntete;
  // An element is taken to use at least one byte, so a count above the bytes left in the block is
  // refused before the container sees it.
  if (!__bLitU32(nPosition, nNombre) || !s_bDansBloc(nPosition, nFin, nNombre)) return false;
  CSerialiseConteneurBIN clLecteur(*this, nPosition, nNombre);
  if (!pclConteneur->vbDeserialiseElement(clLecteur, m_pclVM, m_pclErreur)) return false;
  // The element reads are bounded by the whole data and not by this block, so running past the
  // block can only be noticed here, after the container has finished.
  if (clLecteur.nGetPosition() > nFin) return false;
  nPosition = nFin;
  return __bVerifieMarque(nPosition, fb::kC002);
}

}  // namespace vj
