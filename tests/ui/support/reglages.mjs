// The report's settings panel, as a user fills it.

/** Opens "Réglages du rapport", fills the fields given ({ '#champ-conducteur': 'Jeanne Martin', … }), closes. */
export async function remplirReglages(page, champs) {
  await page.click('.btn-reglages')
  await page.locator('.reglages-panneau[open]').waitFor()
  for (const [selecteur, valeur] of Object.entries(champs)) await page.fill(selecteur, valeur)
  await page.keyboard.press('Escape')
  await page.locator('.reglages-panneau').waitFor({ state: 'hidden' })
}
