// CRequeteGrant: GRANT and REVOKE. It records the rights as a 64-bit mask
// (bit n stands for the right of the table in CRequeteGrant.cpp), the
// objects of the ON clause (tables or views, a database, or none) and the
// users or groups after TO or FROM, and writes itself back as SQL text.
//
// Such a statement runs only in the editor or on a database server: its
// check refuses it elsewhere (SQL error 67). Nowhere here does it run:
// placed on a server its run is refused with ERRSQL_NON_SUPPORTE, never
// reported done.
//
// The grammar's lists are right-recursive: objects and grantees arrive,
// and are written back, from the last written to the first.
#pragma once

#include <vector>

#include "sql/statements/CCommandeSql.h"

namespace vj {

// One object named in the ON clause.
struct CInfoObjetGrant {
  CInfoObjetGrant(const wchar_t* pszNom, const CInfoToken& clToken)
      : sNom(pszNom != nullptr ? pszNom : L""), stPosition(clToken.stGetPosition()) {}
  CXYString<wchar_t> sNom;
  tagRECT stPosition;
};

class CRequeteGrant final : public CCommandeSql {
 public:
  enum eTYPEGRANT : int { kGRANT = 0, kREVOKE = 1 };
  // The object kinds (_eOBJECT_TYPE) the statement uses.
  static constexpr int kOBJET_AUCUN = 1;        // no ON clause
  static constexpr int kOBJET_BASE = 2;         // ON DATABASE
  static constexpr int kOBJET_INITIAL = 4;
  static constexpr int kOBJET_TABLE_VUE = 12;   // ON name, ON TABLE name
  static constexpr int kDROIT_ALL = 60;
  static constexpr int kDROIT_ALL_PRIVILEGES = 61;

  CRequeteGrant(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  ~CRequeteGrant() override = default;

  void SetTypeGrant(int e) { m_eTypeGrant = e; }
  // Adds the mask to the rights.
  void AjouteDroit(u64 nMasque, const CInfoToken& clPosition) {
    m_nDroits += nMasque;
    m_clPositionDroits = clPosition;
  }
  void xAjouteObjet(const wchar_t* pszNom, const CInfoToken& clPosition);
  void xAjouteBeneficiaire(const wchar_t* pszNom);
  void SetTypeObjet(int eType, int bMotTable) {
    m_eTypeObjet = eType;
    m_bMotTable = bMotTable != 0;
  }

  // Placed on a server, where nothing here runs it: ERRSQL_NON_SUPPORTE.
  // Elsewhere the check refused it before.
  void xExecute();

  // ---- CCommandeSql.
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  const wchar_t* vpszGetGrantTableOrViewName(tagRECT& stPosition, int i) override;
  void vSetTableManager(ITableManager* pi) override {
    if (pi != nullptr) m_piTableManager = pi;
  }

  // One right's text or code appended; false for a value that is not
  // exactly one right of the table.
  static bool _bDroit2String(u64 nDroit, std::wstring* ps);
  static bool _bDroit2StringQB(u64 nDroit, std::wstring* ps);
  // The whole mask: its text (", " between rights, a space after), its
  // codes.
  bool _bGetSQL_Droit(std::wstring* ps) const;
  bool _bGetQBDroit(std::wstring* ps) const;

  u64 nGetDroits() const { return m_nDroits; }
  int eGetTypeObjet() const { return m_eTypeObjet; }
  int eGetTypeGrant() const { return m_eTypeGrant; }
  int nGetNbObjets() const { return static_cast<int>(m_tabObjets.size()); }
  const std::vector<CXYString<wchar_t>>& tabGetBeneficiaires() const { return m_tabBeneficiaires; }

 private:
  std::vector<CInfoObjetGrant> m_tabObjets;
  std::vector<CXYString<wchar_t>> m_tabBeneficiaires;
  u64 m_nDroits = 0;
  CInfoToken m_clPositionDroits;
  int m_eTypeObjet = kOBJET_INITIAL;
  int m_eTypeGrant = kGRANT;
  bool m_bMotTable = false;
  ITableManager* m_piTableManager = nullptr;  // borrowed
};

}  // namespace vj
