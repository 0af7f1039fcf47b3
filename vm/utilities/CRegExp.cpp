#include "vm/utilities/CRegExp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <vector>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/StringCase.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

// The compiler reads its syntax from a process-wide word: each compilation
// sets it under this lock and puts the caller's value back.
std::mutex& s_mtxSyntaxe() {
  static std::mutex mtx;
  return mtx;
}

// Wide text to Windows-1252, character for character. False when a
// character is outside the code page (it becomes '?').
bool bVers1252(const wchar_t* psz, std::size_t n, std::string& s) {
  s.resize(n);
  signed char bRemplace = 0;
  for (std::size_t i = 0; i < n; ++i) s[i] = STR_ToCP1252(psz[i], '?', &bRemplace);
  return bRemplace == 0;
}

// Reads a u32 inside [cursor, nFin).
bool bLitU32(CVJBuffer& cl, u32 nFin, u32& n) {
  if (cl.dwGetOffset() + 4 > nFin) return false;
  return cl.Get(&n, 4);
}

// Opens the section at the cursor: its end, checked against the buffer.
bool bOuvre(CVJBuffer& cl, u32 nLimite, u32& nFin) {
  const u64 nDebut = cl.dwGetOffset();
  u32 nLongueur = 0;
  if (nDebut + 4 > nLimite || !cl.Get(&nLongueur, 4)) return false;
  if (nLongueur < 4 || nDebut + nLongueur > nLimite) return false;
  nFin = static_cast<u32>(nDebut + nLongueur);
  return true;
}

// a + b and a * b, held at nPlafond once they reach it.
u64 nRGXSomme(u64 a, u64 b, u64 nPlafond) { return a >= nPlafond || b >= nPlafond - a ? nPlafond : a + b; }
u64 nRGXProduit(u64 a, u64 b, u64 nPlafond) {
  if (a == 0 || b == 0) return 0;
  return a >= nPlafond || b >= nPlafond || a > (nPlafond - 1) / b ? nPlafond : a * b;
}

// What the C library's compiler makes of a pattern in the syntax above,
// counted high: its atoms, and those of them a match may pass over (under a
// '?' or a '*', in the optional copies of an interval), whose closures the
// compiler works out each over the others, in memory and time as their
// square. The compiler copies what a repetition applies to: n times for
// {m,n} (n - m of the copies optional), m + 1 times for {m,} (the last
// under a star), twice for a plus (the second under a star); nested
// repetitions multiply, so that a pattern of a few bytes such as
// ((a{255}){255}){255} would ask for gigabytes, and (a?){4096} for as much.
// And the depth of repetitions applied to repetitions, through groups or
// not: matching and compiling them grows tenfold and more at each level
// ("($)++++" 0.8 s, "($)+++++" past fifteen seconds).
// And whether it holds a back reference (\1 to \9), and whether one lies
// under a repetition: the C library's matcher walks such a loop by
// recursion without bound, so that "(|)(\1\1)*" overflows its stack on any
// text and "(a?)(\1\1)*" on the empty one, and takes time without bound
// where it does not ("((a*)\2*)*" past twenty seconds on forty letters,
// "(|)(\1){0,1000}" eight seconds on none).
// And, for a loop (a star, a plus, an interval without maximum) over what
// may match the empty text, the atoms a match may pass over that come
// right before it, where the match may be at the loop's door without
// having read a character: the compiler works out the closures of each of
// them through the loop, in time as their cube ("(a?){1000}(a?)*" 6 s,
// "((a?){500})+", whose plus puts a copy before the loop, 5 s;
// "(a?){250}(a?)*" 0.12 s; "((a|){127})+" 0.1 s but 600 MB under the
// address checker of the fuzz target), and none of it when a character
// stands between
// ("(a?){500}x((a?){500})*" 0.04 s) or when the loop's body reads one
// ("(a?){1000}(a?b)*" 0.06 s).
struct STRGXPoids {
  u64 nAtomes = 0;
  u64 nOptionnels = 0;
  u64 nProfondeur = 0;
  bool bRetour = false;
  bool bRetourRepete = false;
  // The same two counts with an anchor one atom and an empty group none
  // (their weight on the closures through a loop: "(()*){100}" 0.02 s).
  u64 nAtomesLegers = 0;
  u64 nOptionnelsLegers = 0;
  // May match the empty text (an empty sequence does), and the optional
  // atoms (light) of its longest end that may: all of them when it may.
  bool bVide = true;
  u64 nFinVide = 0;
  bool bBoucleVide = false;   // holds a loop over what may match the empty text
  // One with too many optional atoms before it, or too many such loops
  // after an anchor.
  bool bBoucleChere = false;
  // Loops over what may match the empty text: the most an empty match of
  // it passes through (0 when it may not match the empty text), the most
  // a way into it passes through before a character, and one more than the
  // most between an anchor in it and its end with no character read (0:
  // no anchor there). The compiler's closures from an anchor through such
  // loops cost twice as much for each ("^((a?)*){20}" 4 s, "^((a?)*){16}"
  // 0.27 s, "((a?)*){20}$" and "^x((a?)*){20}" a millisecond).
  u64 nBouclesVides = 0;
  u64 nBouclesDebut = 0;
  u64 nBouclesApresAncre = 0;
};

STRGXPoids stRGXPoids(const char* psz, std::size_t n, u64 nPlafond) {
  const auto Ajoute = [nPlafond](STRGXPoids& st, const STRGXPoids& stPlus) {
    st.nAtomes = nRGXSomme(st.nAtomes, stPlus.nAtomes, nPlafond);
    st.nOptionnels = nRGXSomme(st.nOptionnels, stPlus.nOptionnels, nPlafond);
    st.nAtomesLegers = nRGXSomme(st.nAtomesLegers, stPlus.nAtomesLegers, nPlafond);
    st.nOptionnelsLegers = nRGXSomme(st.nOptionnelsLegers, stPlus.nOptionnelsLegers, nPlafond);
    st.nProfondeur = st.nProfondeur > stPlus.nProfondeur ? st.nProfondeur : stPlus.nProfondeur;
    st.bRetour = st.bRetour || stPlus.bRetour;
    st.bRetourRepete = st.bRetourRepete || stPlus.bRetourRepete;
    st.bBoucleVide = st.bBoucleVide || stPlus.bBoucleVide;
    st.bBoucleChere = st.bBoucleChere || stPlus.bBoucleChere;
  };
  const auto nMax = [](u64 a, u64 b) { return a > b ? a : b; };
  // The weight of a loop in the counts of loops below; an optional over
  // what may already match the empty text ("(a*)?", "(a?){0,n}"'s copies,
  // "(a*|)") weighs a fifth of one: two ways around it with no character
  // read ("^((a?)?){200}" 1.9 GB, "^((a?)?){50}" 50 MB and 40 ms).
  constexpr u64 kPOIDS_BOUCLE = 10;
  constexpr u64 kPOIDS_OPTIONNEL = 2;
  const auto Borne = [](STRGXPoids& st, u64 nApresAncre) {
    if (nApresAncre > u64{CRegExpBase::kMAX_BOUCLES_APRES_ANCRE} * kPOIDS_BOUCLE + 1) st.bBoucleChere = true;
  };
  // stPlus after st, and stPlus as another alternative of st.
  const auto Suite = [&](STRGXPoids& st, const STRGXPoids& stPlus) {
    const u64 nFin = stPlus.bVide ? nRGXSomme(st.nFinVide, stPlus.nOptionnelsLegers, nPlafond) : stPlus.nFinVide;
    const u64 nVides = st.bVide && stPlus.bVide ? nRGXSomme(st.nBouclesVides, stPlus.nBouclesVides, nPlafond) : 0;
    const u64 nDebut = st.bVide ? nMax(st.nBouclesDebut, nRGXSomme(st.nBouclesVides, stPlus.nBouclesDebut, nPlafond))
                                : st.nBouclesDebut;
    const u64 nVersPlus =
        st.nBouclesApresAncre == 0 ? 0 : nRGXSomme(st.nBouclesApresAncre, stPlus.nBouclesDebut, nPlafond);
    const u64 nTraversePlus =
        st.nBouclesApresAncre == 0 ? 0 : nRGXSomme(st.nBouclesApresAncre, stPlus.nBouclesVides, nPlafond);
    const u64 nApres = stPlus.bVide ? nMax(stPlus.nBouclesApresAncre, nTraversePlus) : stPlus.nBouclesApresAncre;
    Ajoute(st, stPlus);
    Borne(st, nVersPlus);
    st.bVide = st.bVide && stPlus.bVide;
    st.nFinVide = nFin;
    st.nBouclesVides = nVides;
    st.nBouclesDebut = nDebut;
    st.nBouclesApresAncre = nApres;
  };
  const auto Alterne = [&](STRGXPoids& st, const STRGXPoids& stPlus) {
    const u64 nFin = st.nFinVide > stPlus.nFinVide ? st.nFinVide : stPlus.nFinVide;
    const u64 nDouble = st.bVide && stPlus.bVide ? kPOIDS_OPTIONNEL : 0;
    Ajoute(st, stPlus);
    st.bVide = st.bVide || stPlus.bVide;
    st.nFinVide = nFin;
    st.nBouclesVides = nRGXSomme(nMax(st.nBouclesVides, stPlus.nBouclesVides), nDouble, nPlafond);
    st.nBouclesDebut = nRGXSomme(nMax(st.nBouclesDebut, stPlus.nBouclesDebut), nDouble, nPlafond);
    st.nBouclesApresAncre = nMax(st.nBouclesApresAncre, stPlus.nBouclesApresAncre);
  };
  // An open group: its alternatives closed so far, what the current one
  // holds before its last element, and that element (what a repetition
  // would apply to; none at the start of the group or of an alternative);
  // and the optional atoms that may come right before the group without a
  // character read.
  struct STGroupe {
    STRGXPoids stAlternatives;
    bool bAlternatives = false;
    STRGXPoids stAvant;
    STRGXPoids stDernier;
    bool bDernier = false;
    u64 nVideAvant = 0;
  };
  std::vector<STGroupe> tabGroupe(1);
  // The current alternative of a group, and the optional atoms that may
  // come right before its next element.
  const auto Courante = [&](const STGroupe& g) {
    STRGXPoids st = g.stAvant;
    Suite(st, g.stDernier);
    return st;
  };
  const auto nVideAvant = [&](const STGroupe& g, const STRGXPoids& stSuite) {
    return stSuite.bVide ? nRGXSomme(g.nVideAvant, stSuite.nOptionnelsLegers, nPlafond) : stSuite.nFinVide;
  };
  const auto Element = [&](const STRGXPoids& st) {
    STGroupe& g = tabGroupe.back();
    Suite(g.stAvant, g.stDernier);
    g.stDernier = st;
    g.bDernier = true;
  };
  // The last element repeated: nCopies copies as they are, nOptionnelles
  // copies a match may pass over whole, the last of them looped when
  // bBoucle.
  const auto Repete = [&](u64 nCopies, u64 nOptionnelles, bool bBoucle) {
    STGroupe& g = tabGroupe.back();
    STRGXPoids& st = g.stDernier;
    ++st.nProfondeur;
    if (st.bRetour) st.bRetourRepete = true;
    // What may come before the loop without a character read: what comes
    // before the element, and the copies of it in front of the looped one
    // (a plus's first); or, for a loop inside an element that may match
    // the empty text, the copies in front of each later copy.
    if (st.bVide && (bBoucle || st.bBoucleVide)) {
      const u64 nToutes = nRGXSomme(nCopies, nOptionnelles, nPlafond);
      const u64 nDevant = bBoucle ? nCopies : nToutes > 0 ? nToutes - 1 : 0;
      const u64 nAvant =
          nRGXSomme(nVideAvant(g, g.stAvant), nRGXProduit(st.nOptionnelsLegers, nDevant, nPlafond), nPlafond);
      if (nAvant > CRegExpBase::kMAX_AVANT_BOUCLE) st.bBoucleChere = true;
      if (bBoucle) st.bBoucleVide = true;
    }
    if (nCopies + nOptionnelles > 0) {
      // The loops an empty match passes through: each copy's, and the
      // looped one's own when its body may match the empty text; from an
      // anchor in the first copy, through the copies after it (and around
      // the loop when it is the only one).
      const u64 nToutes = nRGXSomme(nCopies, nOptionnelles, nPlafond);
      const u64 nBoucle = bBoucle && st.bVide ? kPOIDS_BOUCLE : 0;
      const u64 nCopie = st.bVide ? st.nBouclesVides : 0;
      const u64 nDoubles = st.bVide ? nRGXProduit(nOptionnelles - (bBoucle ? 1 : 0), kPOIDS_OPTIONNEL, nPlafond) : 0;
      const u64 nSuivantes = nRGXSomme(nRGXProduit(nCopie, nToutes - 1, nPlafond), nDoubles, nPlafond);
      if (st.nBouclesApresAncre > 0) {
        st.nBouclesApresAncre = nRGXSomme(nRGXSomme(st.nBouclesApresAncre, nSuivantes, nPlafond),
                                          nBoucle > 0 && nToutes == 1 ? nCopie + nBoucle : nBoucle, nPlafond);
        Borne(st, st.nBouclesApresAncre);
      }
      st.nBouclesDebut = nRGXSomme(st.nBouclesDebut, st.bVide ? nRGXSomme(nSuivantes, nBoucle, nPlafond) : 0, nPlafond);
      const u64 nVides =
          nRGXSomme(nRGXSomme(nRGXProduit(nCopie, nToutes, nPlafond), nBoucle, nPlafond), nDoubles, nPlafond);
      st.nBouclesVides = st.bVide || nCopies == 0 ? nVides : 0;
    }
    if (nCopies == 0) st.bVide = true;
    if (nCopies + nOptionnelles == 0) return;  // the element dropped: counted as it is
    const u64 nAtomes = st.nAtomes;
    st.nAtomes = nRGXProduit(nAtomes, nRGXSomme(nCopies, nOptionnelles, nPlafond), nPlafond);
    st.nOptionnels = nRGXSomme(nRGXProduit(st.nOptionnels, nCopies, nPlafond),
                               nRGXProduit(nAtomes, nOptionnelles, nPlafond), nPlafond);
    const u64 nAtomesLegers = st.nAtomesLegers;
    st.nAtomesLegers = nRGXProduit(nAtomesLegers, nRGXSomme(nCopies, nOptionnelles, nPlafond), nPlafond);
    st.nOptionnelsLegers = nRGXSomme(nRGXProduit(st.nOptionnelsLegers, nCopies, nPlafond),
                                     nRGXProduit(nAtomesLegers, nOptionnelles, nPlafond), nPlafond);
    if (st.bVide || nOptionnelles > 0) st.nFinVide = st.nOptionnelsLegers;
  };
  // A comma of an interval as the compiler reads it: ',' or "\,", the
  // backslash standing for the character; its length, 0 when none.
  const auto nVirgule = [&](std::size_t j) -> std::size_t {
    if (j < n && psz[j] == ',') return 1;
    return j + 1 < n && psz[j] == '\\' && psz[j + 1] == ',' ? 2 : 0;
  };
  // A count of an interval as the compiler reads it, up to a comma or the
  // closing brace, where j then stands: digits, "\0" one of them (the
  // compiler takes a backslashed character for the character, and only
  // "\1" to "\9" for something else), held at 1,000,000 (the compiler
  // refuses more than 32,767). False when anything else comes first or the
  // pattern ends (the compiler refuses the interval); bChiffres whether
  // there was a digit.
  const auto bNombre = [&](std::size_t& j, u64& v, bool& bChiffres) {
    v = 0;
    bChiffres = false;
    while (j < n && psz[j] != '}' && nVirgule(j) == 0) {
      std::size_t nLongueur = 1;
      char c = psz[j];
      if (c == '\\' && j + 1 < n && psz[j + 1] == '0') {
        nLongueur = 2;
        c = '0';
      }
      if (c < '0' || c > '9') return false;
      v = v >= 1000000 ? v : v * 10 + static_cast<u64>(c - '0');
      bChiffres = true;
      j += nLongueur;
    }
    return j < n;
  };
  STRGXPoids stUn{1, 0, 0, false, false, 1, 0};
  stUn.bVide = false;
  // Eight atoms as well, so that an optional or a loop over it, which
  // counts the atoms under it as optional, keeps its weight ("(($)?){255}"
  // took 1.9 GB, "((a$|){255})*" 1.5 GB).
  STRGXPoids stAncre{8, 8, 0, false, false, 1, 1};
  stAncre.nFinVide = 1;
  stAncre.nBouclesApresAncre = 1;
  // An anchor: the compiler repeats none, and reads a repetition right
  // after one as a character (an interval's text then as characters each).
  const auto Ancre = [&]() {
    Element(stAncre);
    tabGroupe.back().bDernier = false;
  };
  std::size_t i = 0;
  // Whether a '^' here is an anchor: first, right after '(' or '|';
  // elsewhere it is a character.
  bool bDebut = true;
  while (i < n) {
    const char c = psz[i];
    const bool bDebutIci = bDebut;
    bDebut = false;
    if (c == '\\') {
      // A word boundary or a buffer's end is an anchor as '^' and '$' are.
      const bool bAncre = i + 1 < n && std::strchr("bB<>`'", psz[i + 1]) != nullptr;
      const bool bRetour = i + 1 < n && psz[i + 1] >= '1' && psz[i + 1] <= '9';
      const bool bMot = i + 1 < n && (psz[i + 1] == 'b' || psz[i + 1] == 'B');
      i += 2;
      if (bMot) {
        // A word boundary is two anchors, either of which the closures
        // pass: it weighs on them as a loop more ("((\\b)*){10}" 2 s,
        // "((^)*){10}" 9 ms).
        Ancre();
        STRGXPoids& st = tabGroupe.back().stDernier;
        st.nBouclesVides = kPOIDS_BOUCLE;
        st.nBouclesDebut = kPOIDS_BOUCLE;
        st.nBouclesApresAncre = kPOIDS_BOUCLE + 1;
      } else if (bAncre) {
        Ancre();
      } else {
        STRGXPoids st = stUn;
        st.bRetour = bRetour;
        Element(st);
      }
    } else if (c == '[') {
      // A list: a first ']' (after a '^') is a member; "[:", "[." and "[="
      // open a class, a collating element or an equivalence ending with the
      // same character before ']'.
      std::size_t j = i + 1;
      if (j < n && psz[j] == '^') ++j;
      if (j < n && psz[j] == ']') ++j;
      while (j < n && psz[j] != ']') {
        if (psz[j] == '[' && j + 1 < n && (psz[j + 1] == ':' || psz[j + 1] == '.' || psz[j + 1] == '=')) {
          const char cFin = psz[j + 1];
          std::size_t k = j + 2;
          while (k + 1 < n && !(psz[k] == cFin && psz[k + 1] == ']')) ++k;
          j = k + 2;
        } else {
          ++j;
        }
      }
      i = j + 1;
      Element(stUn);
    } else if (c == '(') {
      const u64 nAvant = nVideAvant(tabGroupe.back(), Courante(tabGroupe.back()));
      tabGroupe.emplace_back();
      tabGroupe.back().nVideAvant = nAvant;
      ++i;
      bDebut = true;
    } else if (c == ')' && tabGroupe.size() > 1) {
      const STGroupe& g = tabGroupe.back();
      STRGXPoids st = Courante(g);
      if (g.bAlternatives) {
        STRGXPoids stGroupe = g.stAlternatives;
        Alterne(stGroupe, st);
        st = stGroupe;
      }
      // An empty group is still nodes of the compiler's that repetitions
      // copy, and one that matches nothing costs the closures more than a
      // character does: (()*){510} 1.8 s and more than a gigabyte once ten
      // copies follow, (()*){100} 0.02 s; counted as eight atoms a match
      // may pass over.
      if (st.nAtomes == 0) {
        st.nAtomes = 8;
        st.nOptionnels = st.nOptionnels > 8 ? st.nOptionnels : 8;
        st.nFinVide = st.nOptionnelsLegers;
      }
      tabGroupe.pop_back();
      ++i;
      Element(st);
    } else if (c == '|') {
      // The alternation is a node of its own, and an empty alternative
      // makes what it stands in optional: ((a|){255}){255} overflowed the
      // compiler's stack where ((a){255}){255} does not.
      STGroupe& g = tabGroupe.back();
      const STRGXPoids st = Courante(g);
      if (g.bAlternatives) {
        Alterne(g.stAlternatives, st);
      } else {
        g.stAlternatives = st;
        g.bAlternatives = true;
      }
      Ajoute(g.stAlternatives, STRGXPoids{1, 1, 0, false, false, 1, 1});
      g.stAvant = STRGXPoids{};
      g.stDernier = STRGXPoids{};
      g.bDernier = false;
      ++i;
      bDebut = true;
    } else if ((c == '*' || c == '?' || c == '+' || c == '{') && !tabGroupe.back().bDernier) {
      // Nothing to repeat (the start of the pattern, of a group or of an
      // alternative): the compiler takes the character itself, which the
      // repetitions after it may copy.
      ++i;
      Element(stUn);
    } else if (c == '*' || c == '?') {
      ++i;
      Repete(0, 1, c == '*');
    } else if (c == '+') {
      ++i;
      Repete(1, 1, true);
    } else if (c == '{') {
      // An interval {m}, {m,}, {,n}, {m,n} or {,} (a star). Anything else
      // the compiler refuses (and the brace is counted as a character).
      std::size_t j = i + 1;
      u64 nMin = 0;
      u64 nMaxi = 0;
      bool bMin = false;
      bool bMaxi = false;
      bool bValide = bNombre(j, nMin, bMin);
      u64 nOptionnelles = 0;
      bool bBoucle = false;
      const std::size_t nLongueurVirgule = bValide ? nVirgule(j) : 0;
      if (nLongueurVirgule > 0) {
        j += nLongueurVirgule;
        bValide = bNombre(j, nMaxi, bMaxi) && psz[j] == '}';
        nOptionnelles = !bMaxi ? 1 : nMaxi > nMin ? nMaxi - nMin : 0;
        bBoucle = !bMaxi;
      } else {
        bValide = bValide && bMin;  // "{}" is refused
      }
      if (bValide) {
        i = j + 1;
        Repete(nMin, nOptionnelles, bBoucle);
      } else {
        ++i;
        Element(stUn);
      }
    } else if ((c == '^' && bDebutIci) || (c == '$' && (i + 1 == n || psz[i + 1] == '|' || psz[i + 1] == ')'))) {
      // An anchor matches no character: its copies weigh on the closures
      // more than optional atoms do (($){100} 15 MB, ($){200} 100 MB,
      // ($){510} 1.6 GB): eight each. '$' is one last, or before a '|' or
      // a ')' (even one that closes no group); elsewhere a character.
      ++i;
      Ancre();
    } else {
      ++i;
      Element(stUn);
    }
  }
  STRGXPoids stTotal;
  for (const STGroupe& g : tabGroupe) {
    Ajoute(stTotal, g.stAlternatives);
    Ajoute(stTotal, Courante(g));
  }
  return stTotal;
}

}  // namespace

CRegExpBase::CRegExpBase() { std::memset(&m_stMotif, 0, sizeof(m_stMotif)); }

CRegExpBase::~CRegExpBase() { __Libere(); }

void CRegExpBase::__Libere() noexcept {
  if (m_bCompile || m_stMotif.buffer != nullptr || m_stMotif.translate != nullptr) regfree(&m_stMotif);
  std::memset(&m_stMotif, 0, sizeof(m_stMotif));
  m_bCompile = false;
}

bool CRegExpBase::_bCompile(const char* pszMotif, bool bSensibleCasse) {
  __LibereAvantCompilation();
  __Libere();
  m_sMotif.clear();
  if (pszMotif == nullptr) return false;
  const std::size_t n = std::strlen(pszMotif);
  // A pattern whose repetitions would make too many atoms, or too many a
  // match may pass over, or that repeats repetitions too deep, fails, as one
  // the compiler finds too big, before the compiler asks for its memory and
  // time; so does one that repeats a back reference, before the matcher
  // recurses on it without bound.
  const STRGXPoids stPoids = stRGXPoids(pszMotif, n, u64{kMAX_ATOMES} + 1);
  if (stPoids.nAtomes > kMAX_ATOMES || stPoids.nOptionnels > kMAX_OPTIONNELS ||
      stPoids.nProfondeur > kMAX_PROFONDEUR || stPoids.bRetourRepete || stPoids.bBoucleChere)
    return false;
  m_stMotif.syntax = kSYNTAXE;
  if (!bSensibleCasse) {
    auto* pbyTable = static_cast<unsigned char*>(std::malloc(256));
    if (pbyTable != nullptr) {
      for (int c = 0; c < 256; ++c) pbyTable[c] = static_cast<unsigned char>(std::isupper(c) ? std::tolower(c) : c);
      m_stMotif.translate = pbyTable;
    }
  }
  const char* pszErreur;
  {
    std::lock_guard<std::mutex> verrou(s_mtxSyntaxe());
    const reg_syntax_t nAvant = re_set_syntax(kSYNTAXE);
    pszErreur = re_compile_pattern(pszMotif, n, &m_stMotif);
    re_set_syntax(nAvant);
  }
  m_bCompile = pszErreur == nullptr;
  if (!m_bCompile) {
    __Libere();
    return false;
  }
  m_sMotif.assign(pszMotif, n);
  m_bSensibleCasse = bSensibleCasse;
  return true;
}

void CRegExpBase::Serialise(CVJBufferMark& cl) const {
  CVJBufferMark::s_WriteEntete(&cl, kVERSION_EXTERNE, kVERSION_EXTERNE);
  const unsigned int nExterne = CVJBufferMark::s_dwWriteBeginMark(&cl);
  CVJBufferMark::s_WriteEntete(&cl, kVERSION_INTERNE, kVERSION_INTERNE);
  const unsigned int nInterne = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << static_cast<u32>(m_bCompile ? 1 : 0);
  if (m_bCompile) {
    cl << static_cast<u32>(m_bSensibleCasse ? 1 : 0) << static_cast<u32>(1) << static_cast<u32>(m_sMotif.size());
    cl.Set(m_sMotif.data(), m_sMotif.size());
  }
  CVJBufferMark::s_WriteEndMark(&cl, nInterne);
  CVJBufferMark::s_WriteEndMark(&cl, nExterne);
}

bool CRegExpBase::bDeserialise(CVJBufferMark& cl) {
  unsigned int nVersion = 0;
  unsigned int nCompat = 0;
  if (CVJBufferMark::s_nReadEntete(&cl, kVERSION_EXTERNE, kVERSION_EXTERNE, &nVersion, &nCompat) !=
      CVJBufferMark::kENTETE_OK)
    return false;
  const u64 nTaille = cl.dwGetSize();
  u32 nFinExterne = 0;
  if (!bOuvre(cl, nTaille > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(nTaille), nFinExterne)) return false;
  __LibereAvantCompilation();
  __Libere();
  m_sMotif.clear();
  u32 nFinInterne = 0;
  if (CVJBufferMark::s_nReadEntete(&cl, kVERSION_INTERNE, kVERSION_INTERNE, &nVersion, &nCompat) ==
          CVJBufferMark::kENTETE_OK &&
      cl.dwGetOffset() <= nFinExterne && bOuvre(cl, nFinExterne, nFinInterne)) {
    u32 nCompile = 0;
    u32 nSensible = 1;
    u32 nPresent = 0;
    u32 n = 0;
    if (bLitU32(cl, nFinInterne, nCompile) && nCompile != 0 && bLitU32(cl, nFinInterne, nSensible) &&
        bLitU32(cl, nFinInterne, nPresent) && nPresent == 1 && bLitU32(cl, nFinInterne, n) && n <= kMAX_MOTIF &&
        cl.dwGetOffset() + n <= nFinInterne) {
      std::string s(n, '\0');
      // A pattern holding a zero byte is not one this writer makes.
      if (cl.Get(s.data(), n) && s.find('\0') == std::string::npos) _bCompile(s.c_str(), nSensible != 0);
    }
    CVJBufferMark::s_ReadEndMark(&cl, nFinInterne);
  }
  CVJBufferMark::s_ReadEndMark(&cl, nFinExterne);
  return true;
}

CRegExp::CRegExp() { std::memset(&m_stRegistres, 0, sizeof(m_stRegistres)); }

CRegExp::~CRegExp() { __LibereRegistres(); }

void CRegExp::__LibereRegistres() noexcept {
  std::free(m_stRegistres.start);
  std::free(m_stRegistres.end);
  std::memset(&m_stRegistres, 0, sizeof(m_stRegistres));
  m_stMotif.regs_allocated = REGS_UNALLOCATED;
}

void CRegExp::__LibereAvantCompilation() { __LibereRegistres(); }

int CRegExp::nCompile(const char* pszMotif) { return _bCompile(pszMotif, true) ? 0 : -1; }

int CRegExp::nCompile(const wchar_t* pszMotif) {
  if (pszMotif == nullptr) return nCompile(static_cast<const char*>(nullptr));
  std::string s;
  if (!bVers1252(pszMotif, std::wcslen(pszMotif), s)) {
    __LibereRegistres();
    __Libere();
    m_sMotif.clear();
    return -1;
  }
  return nCompile(s.c_str());
}

int CRegExp::__nMatch8(const char* psz, int nTaille, int nDebut) {
  if (!m_bCompile) return -2;
  if (psz == nullptr || nDebut < 0 || nDebut > nTaille) return -1;
  return re_match(&m_stMotif, psz, nTaille, nDebut, &m_stRegistres);
}

int CRegExp::nMatch(const char* pszTexte, int nDebut, int nLongueur) {
  if (!m_bCompile) return -2;
  if (pszTexte == nullptr) return -1;
  if (nLongueur <= 0) nLongueur = static_cast<int>(std::strlen(pszTexte));
  return __nMatch8(pszTexte, nLongueur, nDebut);
}

int CRegExp::nMatch(const wchar_t* pszTexte, int nDebut, int nLongueur) {
  if (!m_bCompile) return -2;
  if (pszTexte == nullptr) return -1;
  if (nLongueur <= 0) nLongueur = static_cast<int>(std::wcslen(pszTexte));
  std::string s;
  bVers1252(pszTexte, static_cast<std::size_t>(nLongueur), s);
  return __nMatch8(s.data(), nLongueur, nDebut);
}

bool CRegExp::bMatch(const char* pszTexte) {
  if (!m_bCompile || pszTexte == nullptr) return false;
  const int n = static_cast<int>(std::strlen(pszTexte));
  return __nMatch8(pszTexte, n, 0) == n;
}

bool CRegExp::bMatch(const wchar_t* pszTexte) {
  if (!m_bCompile || pszTexte == nullptr) return false;
  std::string s;
  bVers1252(pszTexte, std::wcslen(pszTexte), s);
  const int n = static_cast<int>(s.size());
  return __nMatch8(s.data(), n, 0) == n;
}

int CRegExp::nDebutRegistre(int k) const noexcept {
  return k >= 0 && static_cast<unsigned>(k) < m_stRegistres.num_regs ? m_stRegistres.start[k] : -1;
}

int CRegExp::nFinRegistre(int k) const noexcept {
  return k >= 0 && static_cast<unsigned>(k) < m_stRegistres.num_regs ? m_stRegistres.end[k] : -1;
}

wchar_t* CRegExp::pszRemplace(const wchar_t* pszTexte, const wchar_t* pszRemplacement) {
  if (pszTexte == nullptr) pszTexte = L"";
  if (pszRemplacement == nullptr) pszRemplacement = L"";
  const int nTexte = static_cast<int>(std::wcslen(pszTexte));
  std::string s8;
  bVers1252(pszTexte, static_cast<std::size_t>(nTexte), s8);
  std::wstring sResultat;
  sResultat.reserve(1024);
  // A group's text as matched, through the case mapping asked.
  auto Groupe = [&](int k, int nCasse) {
    const int nDebut = nDebutRegistre(k);
    const int nFin = nFinRegistre(k);
    if (nDebut < 0 || nFin < nDebut || nFin > nTexte) return;
    std::wstring sGroupe(pszTexte + nDebut, static_cast<std::size_t>(nFin - nDebut));
    if (nCasse > 0) STR_ToUpperBuff(sGroupe.data(), static_cast<unsigned>(sGroupe.size()));
    if (nCasse < 0) STR_ToLowerBuff(sGroupe.data(), static_cast<unsigned>(sGroupe.size()));
    sResultat += sGroupe;
  };
  int nPosition = 0;
  while (nPosition < nTexte) {
    const int nLongueur = __nMatch8(s8.data(), nTexte, nPosition);
    if (nLongueur < 1) {
      sResultat += pszTexte[nPosition++];
      continue;
    }
    for (const wchar_t* p = pszRemplacement; *p != 0; ++p) {
      if (*p != L'%') {
        sResultat += *p;
        continue;
      }
      const wchar_t c = *++p;
      if (c == 0) break;
      if (c == L'%') {
        sResultat += L'%';
      } else if (c >= L'1' && c <= L'9') {
        Groupe(c - L'0', 0);
      } else if (c == L'A' || c == L'a') {
        const wchar_t d = p[1];
        if (d == 0) break;
        if (d >= L'0' && d <= L'9') {
          ++p;
          Groupe(d - L'0', c == L'A' ? 1 : -1);
        }
      }
    }
    nPosition += nLongueur;
  }
  const std::size_t n = sResultat.size();
  auto* psz = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
  if (psz == nullptr) return nullptr;
  std::wmemcpy(psz, sResultat.data(), n);
  psz[n] = 0;
  return psz;
}

bool bRegExpMatch(const wchar_t* pszMotif, const wchar_t* pszTexte) {
  CRegExp cl;
  return cl.nCompile(pszMotif) == 0 && cl.bMatch(pszTexte);
}

}  // namespace vj
