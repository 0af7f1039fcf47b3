// The error manager of one parse, binding or check: it records the first
// error met (entry of its error table, position in the statement text,
// formatted message, table and column concerned, or an error object given
// by a component) and passes warnings on to a receiver or to the machine as
// they occur. CSqlErreur is the form every user of this library builds, over
// TabErreurSql, with warnings counted as errors.
//
// The first error raised wins: later bLeveErreur calls answer false and
// change nothing until RAZ. A warning never counts as raised. A manager
// belongs to one thread (usually on its caller's stack); warnings reach the
// machine of that thread.
#pragma once

#include <cstddef>

#include "util/errors/MessageVerifie.h"
#include "util/platform/VJTypes.h"
#include "util/platform/WinRect.h"

namespace vj {

class CXError;
class IVM;

// A row of an error table: its kind and the number of its message.
struct stInfoErreur {
  u32 nType;     // kGESTION_AVERTISSEMENT or kGESTION_ERREUR
  u32 nMessage;  // a message of this library's resources
};

// A receiver of warnings; its first operation takes the message text and
// the position of the faulty text.
class ISQLInfoWarning {
 public:
  virtual void vAjouteWarning(const wchar_t* pszMessage, const tagRECT* pstPosition) = 0;
  virtual void vRelease() = 0;

 protected:
  ~ISQLInfoWarning() = default;
};

inline constexpr u32 kGESTION_AVERTISSEMENT = 0;
inline constexpr u32 kGESTION_ERREUR = 1;
// Constructor flag: every warning of the table counts as an error.
inline constexpr u32 kGESTION_AVERTISSEMENT_ERREUR = 2;
// Characters of the recorded message, terminator included.
inline constexpr std::size_t kGESTION_TAILLE_MESSAGE = 513;

class CGestionErreur {
 public:
  CGestionErreur(const stInfoErreur* pstTable, int nLignes, u32 nFlags, ISQLInfoWarning* piWarning, IVM* piVM);
  CGestionErreur(const CGestionErreur&) = delete;
  CGestionErreur& operator=(const CGestionErreur&) = delete;
  virtual ~CGestionErreur();

  // Records entry nEntree at the position, its message formatted with the
  // arguments, unless an error is already recorded (false, nothing
  // changed). True when processing may go on: the entry is a warning the
  // manager does not count as an error.
  // REQUIRES: nEntree is a row of the table.
  template <class... A>
  bool bLeveErreur(int nEntree, tagRECT stPosition, A... args) {
    return __bLeveErreurSignature(nEntree, stPosition, kSIGNATURE_MESSAGE<A...>, args...);
  }
  // Records a copy of an error object (entry 0, kind error, no message) at
  // the position, unless an error is already recorded. Always false.
  bool bLeveErreur(CXError* pclErreur, tagRECT stPosition);

  // Whether warnings are to be built: a receiver is set, or the machine
  // wants performance warnings.
  bool bTraiteWarning();
  // A warning: user error nUserError of this library with the arguments,
  // handed to the machine when it wants performance warnings, then its text
  // to the receiver. Nothing is recorded.
  template <class... A>
  void AjouteWarning(unsigned int nUserError, tagRECT stPosition, A... args) {
    __AjouteWarningSignature(nUserError, stPosition, kSIGNATURE_MESSAGE<A...>, args...);
  }

  // The table (and column) concerned; null clears. A copy that cannot be
  // made leaves the name null.
  void SetInfoTable(const wchar_t* pszTable);
  void SetInfoColonne(const wchar_t* pszTable, const wchar_t* pszColonne);
  // Forgets the recorded error, its message, names and error object; the
  // position stays.
  void RAZ();

  bool bErreurLevee() const { return m_bLeve; }
  int nGetEntree() const { return m_nEntree; }
  u32 nGetType() const { return m_nType; }
  const tagRECT& stGetPosition() const { return m_stPosition; }
  const wchar_t* pszGetMessage() const { return m_szMessage; }
  const wchar_t* pszGetTable() const { return m_pszTable; }
  const wchar_t* pszGetColonne() const { return m_pszColonne; }
  CXError* pclGetErreur() const { return m_pclErreur; }
  // Hands over the recorded error object (null when none).
  CXError* pclPrendErreur() {
    CXError* pcl = m_pclErreur;
    m_pclErreur = nullptr;
    return pcl;
  }

  // The forms behind the templates: arguments of the signature follow.
  bool __bLeveErreurSignature(int nEntree, tagRECT stPosition, const char* pszSignature, ...);
  void __AjouteWarningSignature(unsigned int nUserError, tagRECT stPosition, const char* pszSignature, ...);

 protected:
  ISQLInfoWarning* m_piWarning;

 private:
  bool __bMachineVeutWarning();
  void __LibereNoms();

  const stInfoErreur* m_pstTable;
  int m_nLignes;
  u8 m_bWarningErreur;
  IVM* m_piVM;
  u8 m_bLeve = 0;
  tagRECT m_stPosition{};
  int m_nEntree = 0;
  u32 m_nType = 0;
  // Read up to its terminator alone: the characters after it are never
  // set before a message is written (the handler is made for every
  // statement, an error seldom).
  wchar_t m_szMessage[kGESTION_TAILLE_MESSAGE];
  wchar_t* m_pszTable = nullptr;
  wchar_t* m_pszColonne = nullptr;
  CXError* m_pclErreur = nullptr;
};

// The SQL error table: 85 rows, indexed by the entries the parser, the
// binders and the checks raise.
inline constexpr int kNB_TAB_ERREUR_SQL = 85;
extern const stInfoErreur TabErreurSql[kNB_TAB_ERREUR_SQL];
// The entry whose error is thrown at level 2.
inline constexpr int kENTREE_SQL_NIVEAU_2 = 35;

class CSqlErreur final : public CGestionErreur {
 public:
  // Over TabErreurSql, warnings counted as errors, no receiver.
  explicit CSqlErreur(IVM* piVM = nullptr)
      : CGestionErreur(TabErreurSql, kNB_TAB_ERREUR_SQL, kGESTION_AVERTISSEMENT_ERREUR, nullptr, piVM) {}
  // Frees the names (the base does) and releases the receiver.
  ~CSqlErreur() override;
};

}  // namespace vj
