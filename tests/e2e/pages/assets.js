// Reads the kit's start page across origins; settles as {status, html} or the error thrown.
self.readStartPage = () => fetch('shellkit://localhost/').then(
  async (response) => ({ status: response.status, html: (await response.text()).includes('<') }),
  (error) => ({ thrown: String(error) }));
