package talmor.vjjava.core;

/** A language value seen from Java: its kind and its value by kind. */
public class VJObjet {
  protected final int type;
  protected final Object valeur;

  public VJObjet(int type, Object valeur) {
    this.type = type;
    this.valeur = valeur;
  }

  public int getTypeVar() { return type; }
  public boolean getBoolean() { return (Boolean) valeur; }
  public int getInt() { return ((Number) valeur).intValue(); }
  public long getLong() { return ((Number) valeur).longValue(); }
  public double getDouble() { return ((Number) valeur).doubleValue(); }
  public byte[] getDonneeBinaire() { return (byte[]) valeur; }
  public String getString() { return valeur == null ? null : valeur.toString(); }
}
