/** Start page placeholder until the application shell lands. */
export function App() {
  return (
    <main>
      <h1>Turnaki</h1>
      <p>The studio is being built.</p>
    </main>
  );
}
