/*
 * Writes blocks of packed message records and finds a record in them by number. Writing goes from
 * RES_bEcritBloc, which sorts and checks the messages, through RES_bEcritEnregistrement, which
 * encodes one text, to RES_vPackTexte, which turns bytes into symbols. A lookup enters at
 * _bGetRes, has ConstruitTable walk the block once through RES_nLitEnregistrement, then searches
 * the offsets found. The binary search depends on the ascending order that the writer's sort
 * gives.
 */
#include "util/errors/ResBlock.h"

#include <algorithm>
#include <cstring>

#include "util/compress/CDataCompressor.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

// Reads byte by byte, so the address needs no alignment: bytes 01 01 give 257.
u16 nLitU16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

// Bits above the low 16 are dropped, so callers check the range first.
void AjouteU16(std::vector<u8>& tab, u32 n) {
  tab.push_back(static_cast<u8>(n));
  tab.push_back(static_cast<u8>(n >> 8));
}

}  // namespace

int RES_nLitEnregistrement(const u8* pbyBloc, std::size_t nBloc, std::size_t nOffset, STEnregistrementRes& stEnr) {
  // The offset is compared with the size before the subtraction, which is unsigned and would
  // otherwise wrap to a huge value.
  if (pbyBloc == nullptr || nOffset > nBloc || nBloc - nOffset < 2) return -1;
  const u8* p = pbyBloc + nOffset;
  const u16 nTaille = nLitU16(p + kRES_OFFSET_TAILLE);
  // Tested before the minimum size, or the normal end of a block would be reported as damage.
  if (nTaille == 0) return 1;
  if (nTaille < kRES_ENTETE || nTaille > nBloc - nOffset) return -1;
  // Filled aside, so stEnr is unchanged whenever the result is not 0.
  STEnregistrementRes st;
  st.nTaille = nTaille;
  st.nNumero = nLitU16(p + kRES_OFFSET_NUMERO);
  st.byFlags = p[kRES_OFFSET_FLAGS];
  st.nLongueur = nLitU16(p + kRES_OFFSET_LONGUEUR);
  st.pbyDonnees = p + kRES_ENTETE;
  // A record of 20 bytes may declare at most 13. The subtraction cannot go below 0, since the size
  // was checked above.
  if (st.nLongueur > nTaille - kRES_ENTETE) return -1;
  stEnr = st;
  return 0;
}

// ---- lookup --------------------------------------------------------------

void CResAnsi::ConstruitTable(STLangue& stLangue) {
  // A second thread arriving during the build waits for it to end; the table is then read without
  // a lock because nothing changes it any more.
  std::call_once(stLangue.stConstruit, [&stLangue] {
    u32 n = 0;
    std::size_t nOffset = 0;
    STEnregistrementRes st;
    // The count keeps dwOffsets within its bounds, and each record read is at least 7 bytes long,
    // so the walk always advances.
    while (n < kRES_MAX_ENREGISTREMENTS &&
           RES_nLitEnregistrement(stLangue.pbyBloc, stLangue.nTailleBloc, nOffset, st) == 0) {
      stLangue.dwOffsets[n++] = static_cast<u32>(nOffset);
      nOffset += st.nTaille;
    }
    stLangue.nNbEnregistrement = n;
    // The start marker is never found; nor is the stop marker, whose data is
    // no packed text.
    u32 nRecherche = n > 0 ? n - 1 : 0;
    // The last number is checked because a walk stopped by damage ends on an ordinary message,
    // which must stay searchable. Start marker, three messages and stop marker give n = 5, then
    // nRecherche = 4, reduced to 3.
    if (nRecherche > 0 &&
        nLitU16(stLangue.pbyBloc + stLangue.dwOffsets[n - 1] + kRES_OFFSET_NUMERO) == kRES_NUMERO_FIN) {
      --nRecherche;
    }
    stLangue.nNbRecherche = nRecherche;
  });
}

int CResAnsi::nCompareRes(const void* pKey, const void* pEnregistrement) {
  // Request 0x10005 therefore finds message 5. Both values fit in 16 bits, so the signed
  // difference cannot overflow.
  const u32 nDemande = *static_cast<const u32*>(pKey) & 0xFFFF;
  const u32 nEnregistrement = nLitU16(static_cast<const u8*>(pEnregistrement) + kRES_OFFSET_NUMERO);
  return static_cast<int>(nDemande) - static_cast<int>(nEnregistrement);
}

bool CResAnsi::_bGetRes(STRessourceModule& stRequete, STLangue& stLangue) {
  // Must come first: it fills the offsets and the count that the search reads.
  ConstruitTable(stLangue);
  // Binary search over records 1 .. nNbRecherche.
  u32 nBas = 1, nHaut = stLangue.nNbRecherche + 1;
  const u32 nDemande = stRequete.dwNumero;
  while (nBas < nHaut) {
    // nHaut is excluded from the range. With three messages the range is 1 to 4 and record 2 is
    // tried first; a smaller number sets nHaut to 2 and leaves record 1. With none, the range is
    // empty at once.
    const u32 nMilieu = nBas + (nHaut - nBas) / 2;
    const u8* pEnr = stLangue.pbyBloc + stLangue.dwOffsets[nMilieu];
    const int nCmp = stLangue.pfnCompare(&nDemande, pEnr);
    if (nCmp == 0) {
      STEnregistrementRes st;
      // Read again through the checked reader: the walk has vouched for it.
      RES_nLitEnregistrement(stLangue.pbyBloc, stLangue.nTailleBloc, stLangue.dwOffsets[nMilieu], st);
      // Points into the block itself, so the request is usable only as long as the block exists.
      stRequete.pbyDonnees = st.pbyDonnees;
      stRequete.dwLongueur = st.nLongueur;
      stRequete.nUtilisation = st.byFlags & kRES_MASQUE_UTILISATION;
      stRequete.dwType = (st.byFlags & kRES_FLAG_UTF16) != 0 ? kRESTYPE_UTF16 : kRESTYPE_UTF8;
      return true;
    }
    if (nCmp < 0) {
      nHaut = nMilieu;
    } else {
      nBas = nMilieu + 1;
    }
  }
  return false;
}

// ---- writer ---------------------------------------------------------------

std::vector<u8> RES_vPackTexte(const u8* pbyTexte, std::size_t nOctets) {
  // Symbols are gathered three to a group; an escape closes its group and
  // its raw bytes follow the group's two bytes.
  std::vector<u8> tabSortie;
  // Symbols waiting for their group to fill; nDansGroupe counts them.
  int nSymboles[3];
  int nDansGroupe = 0;
  const auto fnVideGroupe = [&] {
    while (nDansGroupe < 3) nSymboles[nDansGroupe++] = CSS_SHIFT_1;  // a lone shift changes nothing
    // Symbols must stay below 40 for the sum to be reversible. Adding 1 to each part keeps both
    // bytes from being 0: symbols 1, 2, 3 give 1683, written as 7 and 154.
    const u32 m = static_cast<u32>(nSymboles[0]) * 1600 + static_cast<u32>(nSymboles[1]) * 40 + nSymboles[2];
    tabSortie.push_back(static_cast<u8>(m / 255 + 1));
    tabSortie.push_back(static_cast<u8>(m % 255 + 1));
    nDansGroupe = 0;
  };
  const auto fnSymbole = [&](int nSymbole) {
    nSymboles[nDansGroupe++] = nSymbole;
    if (nDansGroupe == 3) fnVideGroupe();
  };

  // The set in force without a shift; it must follow each lock symbol written.
  int nVerrouille = CHARSET_1;
  const auto fnJeu = [](u8 b) {
    // The first set holding the byte wins; -1 sends the byte to the escape path.
    for (int j = CHARSET_1; j <= CHARSET_4; ++j) {
      if (CDataCompressor::_nGetValue(b, static_cast<eCHARSET>(j)) >= 0) return j;
    }
    return -1;
  };

  std::size_t i = 0;
  while (i < nOctets) {
    const u8 b = pbyTexte[i];
    if (CDataCompressor::_nGetValue(b, static_cast<eCHARSET>(nVerrouille)) >= 0) {
      fnSymbole(CDataCompressor::_nGetValue(b, static_cast<eCHARSET>(nVerrouille)));
      ++i;
      continue;
    }
    const int nJeu = fnJeu(b);
    if (nJeu >= 0) {
      // Lock the set when the next byte needs it too, else shift once.
      const bool bSuivant = i + 1 < nOctets && fnJeu(pbyTexte[i + 1]) == nJeu &&
                            CDataCompressor::_nGetValue(pbyTexte[i + 1], static_cast<eCHARSET>(nVerrouille)) < 0;
      // For two such bytes a lock costs three symbols where two shifts would cost four. For a lone
      // byte, a shift costs the same as a lock and keeps the current set for what follows.
      if (bSuivant) {
        fnSymbole(CDataCompressor::_nGetCharsetSwitch(static_cast<eCHARSET>(nJeu)));
        nVerrouille = nJeu;
      } else {
        // The shift symbols must be numbered in the order of the sets for this addition to pick
        // the right one.
        fnSymbole(CSS_SHIFT_1 + nJeu);
      }
      fnSymbole(CDataCompressor::_nGetValue(b, static_cast<eCHARSET>(nJeu)));
      ++i;
      continue;
    }
    // A byte of no set: an escape under set 4, carrying the run of such bytes.
    std::size_t nRun = 1;
    while (i + nRun < nOctets && nRun < 255 && fnJeu(pbyTexte[i + nRun]) < 0) ++nRun;
    if (nVerrouille != CHARSET_4) fnSymbole(CSS_SHIFT_4);
    // A run's length is written in one byte, hence the limit of 255: 300 such bytes become runs of
    // 255 and 45.
    fnSymbole(nRun == 1 ? CSS_ECHAPPE_OCTET : CSS_ECHAPPE_SUITE);
    // The escape may have just filled its group, which fnSymbole then wrote; closing again would
    // add a group of padding before the raw bytes.
    if (nDansGroupe != 0) fnVideGroupe();
    if (nRun > 1) tabSortie.push_back(static_cast<u8>(nRun));
    tabSortie.insert(tabSortie.end(), pbyTexte + i, pbyTexte + i + nRun);
    i += nRun;
  }
  // A smaller lone symbol, or two symbols, are padded to a full group instead.
  if (nDansGroupe == 1 && nSymboles[0] >= CSS_LOCK_1) {
    // One symbol left: a single byte carries it.
    tabSortie.push_back(static_cast<u8>(nSymboles[0] + 1));
  } else if (nDansGroupe != 0) {
    fnVideGroupe();
  }
  return tabSortie;
}

bool RES_bEcritEnregistrement(const STMessageRes& stMessage, std::vector<u8>& tabBloc, std::string& sErreur) {
  std::vector<u8> tabTexte;
  if (stMessage.bUTF16) {
    for (wchar_t c : stMessage.sTexte) {
      const u32 u = static_cast<u32>(c);
      // Each wchar_t is taken as a whole character, so a surrogate is refused even when its pair
      // follows.
      if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        sErreur = "message " + std::to_string(stMessage.nNumero) + ": a character is not Unicode";
        return false;
      }
      if (u >= 0x10000) {
        // U+1F600 leaves 0xF600 after the subtraction and is written as 0xD83D, 0xDE00.
        AjouteU16(tabTexte, 0xD800 + ((u - 0x10000) >> 10));
        AjouteU16(tabTexte, 0xDC00 + ((u - 0x10000) & 0x3FF));
      } else {
        AjouteU16(tabTexte, u);
      }
    }
  } else {
    std::string s;
    if (!plateforme::bWideVersUTF8(stMessage.sTexte.c_str(), s)) {
      sErreur = "message " + std::to_string(stMessage.nNumero) + ": a character is not Unicode";
      return false;
    }
    tabTexte.assign(s.begin(), s.end());
  }
  const std::vector<u8> tabPacke = RES_vPackTexte(tabTexte.data(), tabTexte.size());
  // The limit applies to the packed text, at most 65,528 bytes, and is checked before anything is
  // appended to tabBloc.
  if (tabPacke.size() + kRES_ENTETE > kRES_TAILLE_MAX) {
    sErreur = "message " + std::to_string(stMessage.nNumero) + ": text too long for one record";
    return false;
  }
  AjouteU16(tabBloc, static_cast<u32>(tabPacke.size() + kRES_ENTETE));
  AjouteU16(tabBloc, stMessage.nNumero);
  tabBloc.push_back(static_cast<u8>((stMessage.nUtilisation & kRES_MASQUE_UTILISATION) |
                                    (stMessage.bUTF16 ? kRES_FLAG_UTF16 : 0)));
  AjouteU16(tabBloc, static_cast<u32>(tabPacke.size()));
  tabBloc.insert(tabBloc.end(), tabPacke.begin(), tabPacke.end());
  return true;
}

bool RES_bEcritBloc(std::vector<STMessageRes> tabMessages, std::vector<u8>& tabBloc, std::string& sErreur) {
  // Sorts the function's own copy. Besides serving the lookup, the order puts equal numbers side
  // by side, which the duplicate check below needs.
  std::sort(tabMessages.begin(), tabMessages.end(),
            [](const STMessageRes& a, const STMessageRes& b) { return a.nNumero < b.nNumero; });
  // The two markers count as records, which leaves room for 810 messages.
  if (tabMessages.size() + 2 > kRES_MAX_ENREGISTREMENTS) {
    sErreur = "more than " + std::to_string(kRES_MAX_ENREGISTREMENTS - 2) + " messages";
    return false;
  }
  for (std::size_t i = 0; i < tabMessages.size(); ++i) {
    const STMessageRes& st = tabMessages[i];
    if (st.nNumero == 0 || st.nNumero >= kRES_NUMERO_FIN || st.nNumero == kRES_NUMERO_DEBUT) {
      sErreur = "message number " + std::to_string(st.nNumero) + " is reserved or out of range";
      return false;
    }
    if (i > 0 && tabMessages[i - 1].nNumero == st.nNumero) {
      sErreur = "message number " + std::to_string(st.nNumero) + " appears twice";
      return false;
    }
    if (st.nUtilisation > kRES_MASQUE_UTILISATION) {
      sErreur = "message " + std::to_string(st.nNumero) + ": usage value above 3";
      return false;
    }
  }
  // Built aside, so a message that fails halfway leaves the caller's block as it was.
  std::vector<u8> tab;
  // Marker text is stored plain, not packed, with flags 0.
  const auto fnMarqueur = [&tab](u16 nNumero, const char* psz, std::size_t n) {
    AjouteU16(tab, static_cast<u32>(n + kRES_ENTETE));
    AjouteU16(tab, nNumero);
    tab.push_back(0);
    AjouteU16(tab, static_cast<u32>(n));
    tab.insert(tab.end(), psz, psz + n);
  };
  // Its number breaks the ascending order, as message 5 comes after 257; this is why the search
  // starts at record 1.
  fnMarqueur(kRES_NUMERO_DEBUT, kRES_TEXTE_DEBUT, sizeof(kRES_TEXTE_DEBUT) - 1);
  for (const STMessageRes& st : tabMessages) {
    if (!RES_bEcritEnregistrement(st, tab, sErreur)) return false;
  }
  fnMarqueur(kRES_NUMERO_FIN, kRES_TEXTE_FIN, sizeof(kRES_TEXTE_FIN) - 1);
  AjouteU16(tab, 0);
  tabBloc = std::move(tab);
  return true;
}

}  // namespace vj
