// ISerialiseDINO: the hooks of one component-object walk
// (CClasseDINOExec::bFonctionSerialise), in slot order. The serialisation
// walker (CSerialise) answers them for the three formats; the debugger dump
// of component objects (CDumpMembreDINO) answers them for its records.
//
// Order of one walk, for one object, with a mode:
//   1. when the object's component writes itself in the format of
//      veGetFormat: veSerialiseSpecifique (0 done, 2 failure, any other
//      answer goes on with the walk below);
//   2. vbAvantSerialiseInstanceDINO, vbAvantSerialiseMembreDINO (class,
//      saved description, mode);
//   3. each property whose description vbSerialisationProprieteDINO
//      accepts and whose language entry exists and is not hidden:
//      vbSerialiseProprieteDINO (class, index, object);
//   4. vApresSerialiseMembreDINO; each accessor the same way with
//      vbSerialisationAccesseurDINO and vbSerialiseAccesseurDINO;
//   5. vApresSerialiseClasseDINO (class, saved description, mode),
//      vApresSerialiseInstanceDINO.
// A false answer in steps 2 to 4 stops the walk with false.
#pragma once

namespace vj {

class CClasseDINOExec;
class CObjetDINO;
class CSerialiseClasse;
struct STKLOAccesseur;
struct STKLOPropriete;

class ISerialiseDINO {
 public:
  // The format number: 1 XML, 2 binary, 3 JSON (0: none, the dumps).
  virtual int veGetFormat() const = 0;
  // Called only when the object writes itself in this format: 0 done, 2
  // failure, any other answer goes on with the generic walk.
  virtual int veSerialiseSpecifique(CObjetDINO* pclObjet) = 0;
  virtual bool vbAvantSerialiseInstanceDINO(CClasseDINOExec* pclClasse) = 0;
  // Before the properties; the walker saves its current class description
  // into the argument.
  virtual bool vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) = 0;
  // One property (its index in the class's records).
  virtual bool vbSerialiseProprieteDINO(CClasseDINOExec* pclClasse, int nPropriete, CObjetDINO* pclObjet) = 0;
  virtual void vApresSerialiseMembreDINO(CClasseDINOExec* pclClasse) = 0;
  // One accessor (its index in the class's records).
  virtual bool vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) = 0;
  // After the accessors; the walker restores its class description.
  virtual void vApresSerialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse* pclSauve, int nMode) = 0;
  virtual void vApresSerialiseInstanceDINO(CClasseDINOExec* pclClasse) = 0;
  // Filters: whether a property / an accessor takes part.
  virtual bool vbSerialisationProprieteDINO(CClasseDINOExec* pclClasse, const STKLOPropriete* pstPropriete) = 0;
  virtual bool vbSerialisationAccesseurDINO(CClasseDINOExec* pclClasse, const STKLOAccesseur* pstAccesseur) = 0;

 protected:
  ~ISerialiseDINO() = default;
};

}  // namespace vj
