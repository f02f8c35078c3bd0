// Serves the built page (ui/dist) on a free loopback port, as the window does: unknown paths get index.html.
import { createServer } from 'node:http'
import { existsSync, readFileSync, statSync } from 'node:fs'
import { extname, join, normalize, sep } from 'node:path'
import { fileURLToPath } from 'node:url'

export const DIST = fileURLToPath(new URL('../../../ui/dist/', import.meta.url))

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
}

function fichierDemande(url) {
  const chemin = normalize(decodeURIComponent(new URL(url, 'http://x').pathname))
  const fichier = join(DIST, chemin)
  const dansDist = fichier.startsWith(DIST) || fichier + sep === DIST
  if (dansDist && existsSync(fichier) && statSync(fichier).isFile()) return fichier
  return join(DIST, 'index.html')
}

/** Starts the server; resolves with { url, fermer }. */
export async function servirPage() {
  if (!existsSync(join(DIST, 'index.html'))) {
    throw new Error(`ui/dist/index.html absent: build the page first (npm run build in ui/)`)
  }
  const serveur = createServer((requete, reponse) => {
    const fichier = fichierDemande(requete.url)
    reponse.writeHead(200, { 'content-type': TYPES[extname(fichier)] ?? 'application/octet-stream' })
    reponse.end(readFileSync(fichier))
  })
  await new Promise((resolve) => serveur.listen(0, '127.0.0.1', resolve))
  const { port } = serveur.address()
  return {
    url: `http://127.0.0.1:${port}/`,
    fermer: () => new Promise((resolve) => serveur.close(resolve)),
  }
}
