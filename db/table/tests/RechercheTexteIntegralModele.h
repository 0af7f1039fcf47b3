// A full-text search computed the plain way, for the tests that compare
// an index's searches with it: documents of ASCII words (a tokenizer of
// version 1 without filters: every ASCII byte that is no letter or digit
// separates), the search language parsed character by character, each
// word looked up by a scan of every document's tokens, and the results
// combined by maps. Nothing of the engine is used: a test that agrees with
// it agrees with the rules, not with the code it checks.
//
// The rules it follows: a key is a token's first 20 bytes (zero-filled)
// and, past 20 bytes, the hash of the whole token; a record's local weight
// of a key is (1 + ln c) / S * n / (0.0115 n + 1); a word's search takes
// the entries whose keys' first 20 bytes are the word's, a prefix's those
// whose keys begin with its first 20 bytes at most; df entries of N
// records weigh their local weight times 1e-6 when df = N, else
// (ln(N / df))^2, a record met twice keeping the greater weight. Both
// required or both optional, two terms weigh twice their sum.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

class CModeleRechercheFT {
 public:
  using Poids = std::map<i64, double>;

  // The filters, in the index's order: words of at most nMin bytes
  // dropped, ASCII letters in upper case, the stop words (in their final
  // case) dropped; a prefix goes through the case alone.
  struct STFiltres {
    u32 nMin = 0;
    bool bCasse = false;
    std::set<std::string> tabArrets;
  };
  void SetFilters(STFiltres st) { m_stFiltres = std::move(st); }

  // The documents by record number (the active ones). A document given
  // anew keeps the stored weights of the keys its former text had too: a
  // modification writes only the keys that came or went.
  void Pose(i64 n, const std::string& sTexte) {
    m_tabDocs[n] = sDecoupe(sTexte);
    std::map<std::string, double> m = mLocaux(m_tabDocs[n]);
    const auto it = m_tabEntrees.find(n);
    if (it != m_tabEntrees.end())
      for (auto& [k, w] : m)
        if (it->second.count(k) != 0) w = it->second.at(k);
    m_tabEntrees[n] = std::move(m);
  }
  // The entries a rebuild writes: every record's weights from its text.
  void Reconstruit() {
    for (const auto& [n, tab] : m_tabDocs) m_tabEntrees[n] = mLocaux(tab);
  }
  void Enleve(i64 n) {
    m_tabDocs.erase(n);
    m_tabEntrees.erase(n);
  }

  struct STTerme;
  using PTerme = std::shared_ptr<STTerme>;
  struct STTerme {
    enum EGenre { MOT, PREFIXE, PHRASE, GROUPE } eGenre = MOT;
    std::string sMot;                 // a word or a prefix
    std::vector<PTerme> tabMots;      // a phrase's words (words or prefixes)
    std::vector<PTerme> aTab[4];      // a group's required, excluded, optional, lowered
    Poids mPropres;                   // a word's own results
    double dMaxAbaisses = 0;          // a group's lowered maximum
  };
  enum { REQUIS = 0, EXCLUS = 1, OPTIONNELS = 2, ABAISSES = 3 };

  PTerme pParse(const std::string& s, bool bAll) const {
    std::size_t i = 0;
    return __pGroupe(s, &i, bAll);
  }
  // The result of the search: every record with its weight.
  Poids mEvalue(STTerme* p) const { return __mEvalue(p, static_cast<double>(m_tabDocs.size())); }
  // Whether the result must be confirmed on the records' texts.
  static bool bAConfirmer(const STTerme* p) {
    if (p->eGenre == STTerme::PREFIXE) return p->sMot.size() > 20;
    if (p->eGenre == STTerme::PHRASE) return true;
    if (p->eGenre == STTerme::GROUPE)
      for (const auto& tab : p->aTab)
        for (const PTerme& q : tab)
          if (bAConfirmer(q.get())) return true;
    return false;
  }
  // The weight of record n on its own text (after mEvalue).
  double dConfirme(const STTerme* p, i64 n) const {
    const auto it = m_tabDocs.find(n);
    static const std::vector<std::string> s_tabVide;
    return __dConfirme(p, it != m_tabDocs.end() ? it->second : s_tabVide, n);
  }

 private:
  static bool bSeparateur(char c) {
    return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  }
  // False when a filter drops the word.
  bool bFiltre(std::string* ps, bool bPrefixe) const {
    if (!bPrefixe && ps->size() <= m_stFiltres.nMin) return false;
    if (m_stFiltres.bCasse)
      for (char& c : *ps)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return bPrefixe || m_stFiltres.tabArrets.count(*ps) == 0;
  }
  // The words the filters keep, in order (their places are their ranks).
  std::vector<std::string> sDecoupe(const std::string& s) const {
    std::vector<std::string> tab;
    std::string m;
    const auto Garde = [&] {
      if (!m.empty() && bFiltre(&m, false)) tab.push_back(m);
      m.clear();
    };
    for (const char c : s) {
      if (c == 0) break;
      if (bSeparateur(c))
        Garde();
      else
        m += c;
    }
    Garde();
    return tab;
  }
  // The key: the first 20 bytes, then the hash of a longer token.
  static std::string sCle(const std::string& s) {
    std::string k = s.substr(0, 20);
    k.resize(20, '\0');
    u32 h = 0;
    if (s.size() > 20) {
      h = 5381;
      for (const char c : s) h = h * 33 + static_cast<u32>(static_cast<i32>(static_cast<signed char>(c)));
    }
    for (int j = 0; j < 4; ++j) k += static_cast<char>((h >> (8 * j)) & 0xFF);
    return k;
  }
  // The local weight of each key of one document.
  static std::map<std::string, double> mLocaux(const std::vector<std::string>& tab) {
    std::map<std::string, u32> mComptes;
    for (const std::string& s : tab) ++mComptes[sCle(s)];
    std::map<std::string, double> m;
    double S = 0;
    for (const auto& [k, c] : mComptes) S += 1 + std::log(static_cast<double>(c));
    const double n = static_cast<double>(mComptes.size());
    const double F = n / (0.0115 * n + 1);
    for (const auto& [k, c] : mComptes) m[k] = (1 + std::log(static_cast<double>(c))) / S * F;
    return m;
  }
  // The entries whose keys' first nLongueur bytes are those of sCherche.
  Poids __mCherche(const std::string& sCherche, u32 nLongueur, double N) const {
    std::vector<std::pair<i64, double>> tabEntrees;
    std::string sDebut = sCherche.substr(0, nLongueur);
    sDebut.resize(nLongueur, '\0');
    for (const auto& [r, m] : m_tabEntrees)
      for (const auto& [k, w] : m)
        if (k.compare(0, nLongueur, sDebut) == 0) tabEntrees.emplace_back(r, w);
    Poids m;
    if (tabEntrees.empty()) return m;
    const double df = static_cast<double>(tabEntrees.size());
    const double f = df == N ? 1e-6 : std::pow(std::log(N / df), 2);
    for (const auto& [r, w] : tabEntrees) {
      auto [it, bNouveau] = m.emplace(r, w * f);
      if (!bNouveau) it->second = std::max(it->second, w * f);
    }
    return m;
  }
  static void Union(Poids* pm, const Poids& o) {
    for (const auto& [n, d] : o) {
      auto [it, bNouveau] = pm->emplace(n, d);
      if (!bNouveau) it->second = (it->second + d) * 2;
    }
  }
  static void Inter(Poids* pm, const Poids& o) {
    for (auto it = pm->begin(); it != pm->end();) {
      const auto itO = o.find(it->first);
      if (itO == o.end()) {
        it = pm->erase(it);
      } else {
        it->second = (it->second + itO->second) * 2;
        ++it;
      }
    }
  }
  Poids __mJoint(const std::vector<PTerme>& tab, double N, bool bInter) const {
    Poids m;
    for (std::size_t i = 0; i < tab.size(); ++i) {
      const Poids o = __mEvalue(tab[i].get(), N);
      if (i == 0) m = o;
      else if (bInter) Inter(&m, o);
      else Union(&m, o);
    }
    return m;
  }
  Poids __mEvalue(STTerme* p, double N) const {
    switch (p->eGenre) {
      case STTerme::MOT:
        p->mPropres = __mCherche(p->sMot, 20, N);
        return p->mPropres;
      case STTerme::PREFIXE:
        p->mPropres = __mCherche(p->sMot, static_cast<u32>(std::min<std::size_t>(p->sMot.size(), 20)), N);
        return p->mPropres;
      case STTerme::PHRASE:
        return __mJoint(p->tabMots, N, true);
      case STTerme::GROUPE:
        break;
    }
    Poids m;
    if (!p->aTab[REQUIS].empty()) {
      m = __mJoint(p->aTab[REQUIS], N, true);
      for (auto& [n, d] : m) d *= 2;
      const Poids o = __mJoint(p->aTab[OPTIONNELS], N, false);
      for (auto& [n, d] : m)
        if (o.count(n) != 0) d += o.at(n);
    } else {
      m = __mJoint(p->aTab[OPTIONNELS], N, false);
    }
    for (const auto& [n, d] : __mJoint(p->aTab[EXCLUS], N, false)) m.erase(n);
    if (!p->aTab[ABAISSES].empty()) {
      const Poids l = __mJoint(p->aTab[ABAISSES], N, false);
      double dMax = 0;
      for (const auto& [n, d] : l) dMax = std::max(dMax, d);
      p->dMaxAbaisses = dMax;
      for (auto& [n, d] : m) d = d * 0.5 + dMax;
      for (const auto& [n, d] : l) {
        const auto it = m.find(n);
        if (it == m.end()) continue;
        it->second -= d;
        if (it->second < 0) m.erase(it);
      }
    }
    return m;
  }
  static double dPropre(const Poids& m, i64 n) {
    const auto it = m.find(n);
    return it != m.end() ? it->second : 0;
  }
  static double __dUnionC(const CModeleRechercheFT* pm, const std::vector<PTerme>& tab,
                          const std::vector<std::string>& tabTokens, i64 n) {
    if (tab.empty()) return 0;
    double s = pm->__dConfirme(tab[0].get(), tabTokens, n);
    for (std::size_t i = 1; i < tab.size(); ++i) {
      const double v = pm->__dConfirme(tab[i].get(), tabTokens, n);
      if (v == 0) continue;
      s += v;
      if (s != v) s *= 2;
    }
    return s;
  }
  double __dConfirme(const STTerme* p, const std::vector<std::string>& tabTokens, i64 n) const {
    switch (p->eGenre) {
      case STTerme::MOT:
        return dPropre(p->mPropres, n);
      case STTerme::PREFIXE: {
        const double w = dPropre(p->mPropres, n);
        if (p->sMot.size() <= 20) return w;
        for (const std::string& t : tabTokens)
          if (t.compare(0, p->sMot.size(), p->sMot) == 0) return w;
        return 0;
      }
      case STTerme::PHRASE: {
        // Some place where every word i stands at i places from the first.
        bool bTient = false;
        for (std::size_t j = 0; j + p->tabMots.size() <= tabTokens.size() && !bTient; ++j) {
          bTient = true;
          for (std::size_t i = 0; i < p->tabMots.size() && bTient; ++i) bTient = tabTokens[j + i] == p->tabMots[i]->sMot;
        }
        if (!bTient) return 0;
        double d = 0;
        for (const PTerme& q : p->tabMots) d += __dConfirme(q.get(), tabTokens, n);
        return d;
      }
      case STTerme::GROUPE:
        break;
    }
    if (__dUnionC(this, p->aTab[EXCLUS], tabTokens, n) != 0) return 0;
    double r = 0;
    if (!p->aTab[REQUIS].empty()) {
      double s = __dConfirme(p->aTab[REQUIS][0].get(), tabTokens, n);
      for (std::size_t i = 1; i < p->aTab[REQUIS].size() && s != 0; ++i) {
        const double v = __dConfirme(p->aTab[REQUIS][i].get(), tabTokens, n);
        s = v == 0 ? 0 : (s + v) * 2;
      }
      r = 2 * s;
      if (r == 0) return 0;
      r += __dUnionC(this, p->aTab[OPTIONNELS], tabTokens, n);
    } else {
      r = __dUnionC(this, p->aTab[OPTIONNELS], tabTokens, n);
    }
    if (!p->aTab[ABAISSES].empty())
      r = p->dMaxAbaisses + r - 0.5 * __dUnionC(this, p->aTab[ABAISSES], tabTokens, n);
    return r > 0 ? r : 0;
  }
  // A word at s[*pi] (not a separator); null when none or when the
  // filters drop it.
  PTerme __pMot(const std::string& s, std::size_t* pi) const {
    const std::size_t nDebut = *pi;
    while (*pi < s.size() && s[*pi] != 0 && !bSeparateur(s[*pi])) ++*pi;
    if (*pi == nDebut) return nullptr;
    auto p = std::make_shared<STTerme>();
    p->sMot = s.substr(nDebut, *pi - nDebut);
    p->eGenre = *pi < s.size() && s[*pi] == '*' ? STTerme::PREFIXE : STTerme::MOT;
    if (!bFiltre(&p->sMot, p->eGenre == STTerme::PREFIXE)) return nullptr;
    return p;
  }
  PTerme __pPhrase(const std::string& s, std::size_t* pi) const {
    auto p = std::make_shared<STTerme>();
    p->eGenre = STTerme::PHRASE;
    for (;;) {
      if (*pi >= s.size() || s[*pi] == 0) return nullptr;
      if (s[*pi] == '"') {
        ++*pi;
        break;
      }
      if (bSeparateur(s[*pi])) {
        ++*pi;
        continue;
      }
      if (PTerme q = __pMot(s, pi)) p->tabMots.push_back(q);
    }
    return p->tabMots.empty() ? nullptr : p;
  }
  PTerme __pGroupe(const std::string& s, std::size_t* pi, bool bAll) const {
    auto p = std::make_shared<STTerme>();
    p->eGenre = STTerme::GROUPE;
    const int nDefaut = bAll ? REQUIS : OPTIONNELS;
    int nCible = nDefaut;
    for (;;) {
      if (*pi >= s.size() || s[*pi] == 0) return p;
      const char c = s[*pi];
      if (!bSeparateur(c)) {
        if (PTerme q = __pMot(s, pi)) p->aTab[nCible].push_back(q);
        nCible = nDefaut;
      } else if (c == '"') {
        ++*pi;
        if (PTerme q = __pPhrase(s, pi)) p->aTab[nCible].push_back(q);
        nCible = nDefaut;
      } else if (c == '(') {
        ++*pi;
        p->aTab[nCible].push_back(__pGroupe(s, pi, bAll));
        nCible = nDefaut;
      } else if (c == ')') {
        ++*pi;
        return p;
      } else {
        if (c == '+') nCible = REQUIS;
        if (c == '-') nCible = EXCLUS;
        if (c == '~') nCible = ABAISSES;
        ++*pi;
      }
    }
  }

  STFiltres m_stFiltres;
  std::map<i64, std::vector<std::string>> m_tabDocs;
  // Each record's entries: its keys with their stored weights.
  std::map<i64, std::map<std::string, double>> m_tabEntrees;
};

}  // namespace vj::test
