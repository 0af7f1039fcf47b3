// IDumpMemoire: what a run-time library, a component object or a value
// receives to declare the memory it holds into a memory dump: blocks
// (address, zone kind, size, name, extra value) and the references between
// them. Slots in their fixed order; version 1.
#pragma once

namespace vj {

class CAny;

class IDumpMemoire {
 public:
  // Kinds of the zones a dump stores (its numbers).
  enum ETypeZoneMemoire : int {
    ZONE_PROJET = 2,
    ZONE_COMPOSANTE = 4,
    ZONE_VALEUR = 11,
    ZONE_VARIABLES_LOCALES = 12,
    ZONE_INSTANCE = 15,
    ZONE_CONTENEUR = 16,
    ZONE_CLASSE = 27,  // a class object and its static members
    ZONE_COLLECTION = 28,
  };

  // 1.
  virtual int vnGetVersionIDumpMemoire() = 0;
  // A block with extra value 0; the second name is not used.
  virtual void vDeclareMemoire_OBSOLETE(const void* pAdresse, int nGenreZone, unsigned long long nTaille,
                                        const wchar_t* pszNom, const wchar_t* pszNom2) = 0;
  // Block pDe refers to block pVers.
  virtual void vDeclareUtilisation(const void* pDe, const void* pVers, int nOption) = 0;
  // A block with extra value 0; the address comes back.
  virtual void* vpDeclareMemoire(const void* pAdresse, int nGenreZone, unsigned long long nTaille,
                                 const wchar_t* pszNom) = 0;
  // The memory of a value of a language type held at the address.
  virtual void* vpDeclareMemoire_KLTYPE(const void* pAdresse, int nType, const wchar_t* pszNom) = 0;
  // Declares nothing; the value's address comes back.
  virtual void* vpDeclareMemoire_CAny(const CAny* pclValeur, const wchar_t* pszNom) = 0;
  // A block with an extra value.
  virtual void* vpDeclareMemoireEx(const void* pAdresse, int nGenreZone, unsigned long long nTaille,
                                   const wchar_t* pszNom, int nExtra) = 0;

 protected:
  ~IDumpMemoire() = default;
};

}  // namespace vj
