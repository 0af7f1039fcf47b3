package talmor.vjjava.database.qb.jni;

/** A busy indicator the engine shows through the bridge. */
public interface IVJSablierJNI {
  void show(String message);
  void updateMessage(String message);
  void updateUI();
  void hide();
}
