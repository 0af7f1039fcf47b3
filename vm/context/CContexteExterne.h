// CContexteExterne: the machine's side of a host program that embeds it.
// It links one host structure (_STVJExtern, include/STVJExtern.h) to the
// machine both ways, holds the value a call returns, and copies that value
// into the host's array of value records when the call completes.
//
// Life: made at the host's initialisation and associated with its
// structure (Associe); before each call that returns values
// InitValeurRetour clears the host's array and the return value; after it
// CompleteValeurRetour fills the array; Termine unlinks it at the host's
// end. The host structure is not owned.
//
// A context is used by the host thread that holds it (the embedding lock
// serialises the calls of several threads).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/STVJExtern.h"
#include "vm/context/CValeurExterne.h"

namespace vj {

class CThread;
class CVM;
class IObjetAPCode;

class CContexteExterne {
 public:
  explicit CContexteExterne(int nValeur) : m_nValeur(nValeur) {}
  // A context for the same host: the link to its structure, the two words,
  // the table of identifiers (shared, owned by the original) and the
  // integer; an empty return value.
  explicit CContexteExterne(const CContexteExterne* pclSource);
  CContexteExterne(const CContexteExterne&) = delete;
  CContexteExterne& operator=(const CContexteExterne&) = delete;
  ~CContexteExterne();

  // Links both ways (the structure's link field designates this context),
  // clears the two words and creates the table of identifiers.
  void Associe(_STVJExtern* pst);
  // Clears the structure's link field and deletes the table.
  void Termine();
  // The host's returned count set to 0 and every record of its array up to
  // its capacity cleared; the return value cleared.
  void InitValeurRetour();
  // The return value copied into the host's array: as many records as the
  // capacity allows (1 up to version 15), the count written, the records
  // beyond cleared.
  void CompleteValeurRetour();
  // The capacity of the host's array, in records (1 for versions up to 15).
  std::uint32_t nGetCapacite() const;

  CMultiValeurExterne& clGetValeurRetour() { return m_clValeurRetour; }
  _STVJExtern* pstGetExtern() const { return m_pstExtern; }
  std::vector<std::int32_t>* ptabGetIdentifiant() const { return m_ptabIdentifiant; }
  int nGetValeur() const { return m_nValeur; }
  // The machine the host's calls run on (null: the project machine) and
  // the code interface they run for (null: the user interface's default).
  CVM* pclGetVM() const { return m_pclVM; }
  void SetVM(CVM* pclVM) { m_pclVM = pclVM; }
  IObjetAPCode* piGetObjetAPCode() const { return m_piObjetAPCode; }
  void SetObjetAPCode(IObjetAPCode* piObjet) { m_piObjetAPCode = piObjet; }
  // The external thread of a host thread's direct context (kind 7).
  CThread* pclGetThread() const { return m_pclThread; }
  void SetThread(CThread* pclThread) { m_pclThread = pclThread; }
  // The wide message last written into the host's error record (the record
  // points into it).
  std::wstring& strGetMessageErreur() { return m_strMessageErreur; }
  std::string& strGetMessageErreurA() { return m_strMessageErreurA; }

 private:
  _STVJExtern* m_pstExtern = nullptr;              // the host's structure (not owned)
  CMultiValeurExterne m_clValeurRetour;
  std::uint32_t m_nMot1 = 0;                       // cleared at association
  std::uint32_t m_nMot2 = 0;
  std::vector<std::int32_t>* m_ptabIdentifiant = nullptr;  // identifiers the embedding keeps
  bool m_bProprietaireTable = false;
  int m_nValeur = 0;                               // given by the embedding interface
  std::wstring m_strMessageErreur;
  std::string m_strMessageErreurA;
  CVM* m_pclVM = nullptr;
  IObjetAPCode* m_piObjetAPCode = nullptr;
  CThread* m_pclThread = nullptr;
};

}  // namespace vj
