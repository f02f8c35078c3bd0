// The report's settings panel, as a user fills it.

/** Opens "Réglages du rapport" with its button. */
export async function ouvrirPanneau(page) {
  await page.click('.btn-reglages')
  await page.locator('.reglages-panneau[open]').waitFor()
}

/** Closes the panel with Escape. */
export async function fermerPanneau(page) {
  await page.keyboard.press('Escape')
  await page.locator('.reglages-panneau').waitFor({ state: 'hidden' })
}

/** Opens "Réglages du rapport", fills the fields given ({ '#champ-conducteur': 'Jeanne Martin', … }), closes. */
export async function remplirReglages(page, champs) {
  await ouvrirPanneau(page)
  for (const [selecteur, valeur] of Object.entries(champs)) await page.fill(selecteur, valeur)
  await fermerPanneau(page)
}

/** In the open panel: adds a tariff with "Ajouter un tarif", which takes the focus; gives its ids' stem ('tarif-3'). */
export async function ajouterTarif(page) {
  await page.click('#tarif-ajouter')
  return (await page.evaluate(() => document.activeElement.id)).replace(/-depuis$/, '')
}

/** In the open panel: adds a Base tariff for each [day, price] as typed; gives their ids' stems. */
export async function ajouterTarifsBase(page, tarifs) {
  const ids = []
  for (const [depuis, prix] of tarifs) {
    const id = await ajouterTarif(page)
    await page.fill(`#${id}-depuis`, depuis)
    await page.fill(`#${id}-prix-base`, prix)
    ids.push(id)
  }
  return ids
}

/** In the open panel: removes every tariff with its own button. */
export async function retirerTarifs(page) {
  while ((await page.locator('.tarif-retirer').count()) > 0) await page.locator('.tarif-retirer').first().click()
}
