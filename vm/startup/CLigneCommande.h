// CLigneCommande: the command line of the application that the host starts,
// kept by the main machine for the whole run. It answers three questions:
// the whole line, the value of a named option, the parameter at a position.
//
// Options are written "/name" or "-name", with a value "/name=value"; names
// compare without regard to case and are used up to 79 characters.
//
// Three forms:
// - CLigneCommandeChaine: the line as the host gave it (one text);
// - CLigneCommandeArgument: an argument vector; it rebuilds the line on the
//   first request (no length limit) and keeps it; it frees the vector only
//   when it owns it;
// - CLigneCommandeVide: no command line (empty line, nothing found).
//
// Reference counted (1 when created, counted atomically); the last Release
// deletes it. The answers are read-only once the object is built, apart from
// the argument form's cached line, which is built under its own lock, so a
// line may be asked from any thread.
#pragma once

#include <atomic>
#include <mutex>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

// What a host passes: the whole line (count -1), or an argument vector.
struct STLigneCommandeW {
  const wchar_t* pszLigne = nullptr;
  i32 nArgc = -1;
  const wchar_t* const* ppszArgv = nullptr;
};
// The same in 8-bit text, Windows-1252.
struct STLigneCommandeA {
  const char* pszLigne = nullptr;
  i32 nArgc = -1;
  const char* const* ppszArgv = nullptr;
};

class CLigneCommande {
 public:
  // Names of options are used up to this many characters.
  static constexpr int kLONGUEUR_NOM_MAX = 79;

  // Count -1: a copy of the line; else the caller's vector, not owned (it
  // must outlive the object).
  static CLigneCommande* s_pclCreeLigneCommande(const STLigneCommandeW& st);
  static CLigneCommande* s_pclCreeLigneCommande(const wchar_t* pszLigne);
  // Count -1: the line converted; else each argument converted into a vector
  // that the object owns.
  static CLigneCommande* s_pclCreeLigneCommande(const STLigneCommandeA& st);

  CLigneCommande() = default;
  CLigneCommande(const CLigneCommande&) = delete;
  CLigneCommande& operator=(const CLigneCommande&) = delete;

  void AddRef() noexcept { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  virtual ~CLigneCommande() = default;
  // The whole line (owned by the object; never null).
  virtual const wchar_t* vpszGetLigneCommande() = 0;
  // Whether the option is present.
  virtual bool vbOption(const wchar_t* pszNom) = 0;
  // The value of the option; the default (and false) when absent.
  virtual bool vbGetOption(CTString& strValeur, const wchar_t* pszNom, const wchar_t* pszDefaut) = 0;
  // The parameter at a position (0: the first word); empty and false past
  // the end.
  virtual bool vbGetOption(CTString& strValeur, int nIndice) = 0;

 private:
  std::atomic<i32> m_nRef{1};
};

class CLigneCommandeChaine final : public CLigneCommande {
 public:
  explicit CLigneCommandeChaine(const wchar_t* pszLigne) : m_strLigne(pszLigne) {}
  const wchar_t* vpszGetLigneCommande() override { return m_strLigne.pszGet(); }
  bool vbOption(const wchar_t* pszNom) override;
  bool vbGetOption(CTString& strValeur, const wchar_t* pszNom, const wchar_t* pszDefaut) override;
  bool vbGetOption(CTString& strValeur, int nIndice) override;

 private:
  CTString m_strLigne;
};

class CLigneCommandeArgument final : public CLigneCommande {
 public:
  // bProprietaire: the object frees every argument and the array. A
  // negative count, or a count without a vector, is no argument at all; a
  // null argument of the vector reads as the empty text.
  CLigneCommandeArgument(i32 nArgc, wchar_t** ppszArgv, bool bProprietaire)
      : m_nArgc(nArgc < 0 || ppszArgv == nullptr ? 0 : nArgc), m_ppszArgv(ppszArgv), m_bProprietaire(bProprietaire) {}
  ~CLigneCommandeArgument() override;
  const wchar_t* vpszGetLigneCommande() override;
  bool vbOption(const wchar_t* pszNom) override;
  bool vbGetOption(CTString& strValeur, const wchar_t* pszNom, const wchar_t* pszDefaut) override;
  bool vbGetOption(CTString& strValeur, int nIndice) override;

  // Appends one argument: as it is without a space; "name=" then the rest
  // between double quotes when an "=" comes before its first space; else
  // between double quotes when bGuillemetsTout, as it is otherwise.
  static void __s_ConstruitArgument(CTString& strOut, const wchar_t* pszArgument, bool bGuillemetsTout);

 private:
  i32 m_nArgc;
  wchar_t** m_ppszArgv;
  std::mutex m_clMutexLigne;  // guards the cached line
  CTString m_strLigne;        // built on the first request
  bool m_bProprietaire;
};

class CLigneCommandeVide final : public CLigneCommande {
 public:
  const wchar_t* vpszGetLigneCommande() override { return L""; }
  bool vbOption(const wchar_t*) override { return false; }
  bool vbGetOption(CTString& strValeur, const wchar_t*, const wchar_t* pszDefaut) override {
    strValeur = pszDefaut;
    return false;
  }
  bool vbGetOption(CTString& strValeur, int) override {
    strValeur.Vide();
    return false;
  }
};

}  // namespace vj
